#pragma once

#include <string>

// A pseudo-terminal in raw mode standing in for the controller's serial line.
// The console opens devicePath(); the simulator reads and writes the master.
// The device end stays open here too, so the line is not hung up while the
// console has the port closed.
class PseudoTerminal {
public:
    PseudoTerminal() = default;
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    // Opens the pair; false with errorText() on failure.
    bool open();
    // Closes both ends: the console's port sees the line hang up.
    void close();

    int masterFd() const { return master_; }
    const std::string& devicePath() const { return devicePath_; }
    const std::string& errorText() const { return error_; }

private:
    int master_ = -1;
    int device_ = -1;
    std::string devicePath_;
    std::string error_;
};
