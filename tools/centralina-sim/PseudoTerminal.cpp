/*
 * Opens a pseudo-terminal pair, sets its device end to raw mode at 9600 baud and makes the master
 * non-blocking for the simulator's poll loop; close releases whichever ends are open.
 */
#include "PseudoTerminal.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

PseudoTerminal::~PseudoTerminal()
{
    close();
}

void PseudoTerminal::close()
{
    if (device_ >= 0)
        ::close(device_);
    if (master_ >= 0)
        ::close(master_);
    // Reset to -1 so a later close, such as the destructor's after an explicit one, closes nothing
    // twice.
    device_ = -1;
    master_ = -1;
}

bool PseudoTerminal::open()
{
    int master = -1;
    int device = -1;
    char name[256] = {};
    if (::openpty(&master, &device, name, nullptr, nullptr) != 0) {
        error_ = std::string("openpty: ") + std::strerror(errno);
        return false;
    }
    termios tio{};
    if (::tcgetattr(device, &tio) == 0) {
        ::cfmakeraw(&tio);
        ::cfsetispeed(&tio, B9600);
        ::cfsetospeed(&tio, B9600);
        ::tcsetattr(device, TCSANOW, &tio);
    }
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    ::fcntl(master, F_SETFD, FD_CLOEXEC);
    ::fcntl(device, F_SETFD, FD_CLOEXEC);
    master_ = master;
    device_ = device;
    devicePath_ = name;
    return true;
}

