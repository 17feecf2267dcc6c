#pragma once

#include "CommandFramer.h"
#include "Responder.h"

#include <string>

class PseudoTerminal;

// The simulator's loop: reads the console's bytes from the master end, cuts
// them into commands, writes each reply back. It sleeps in poll() until bytes
// arrive, a command's quiet gap runs out, a reply can be written or a stop
// signal comes in.
class Simulator {
public:
    struct Options {
        int gapMs = 50;
        bool verbose = false; // commands and replies on stderr
    };

    Simulator(PseudoTerminal& line, const Options& options);

    // Runs until SIGINT, SIGTERM or SIGHUP (which the caller has blocked and
    // hands over as `signalFd`, a signalfd). Returns the exit code.
    int run(int signalFd);

private:
    void readLine();
    void answerReady();
    void writePending();

    PseudoTerminal& line_;
    Options options_;
    CommandFramer framer_;
    Responder responder_;
    std::string out_;
    bool lineDown_ = false;
};
