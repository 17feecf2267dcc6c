#pragma once

#include "CommandFramer.h"
#include "ControllerState.h"
#include "Decoder.h"

#include <chrono>
#include <cstdio>
#include <deque>
#include <memory>
#include <string>

class PseudoTerminal;

// The simulator's loop: reads the console's bytes from the master end, cuts
// them into commands, decodes each one and writes back the controller's
// answer, one line ended by CR LF. It sleeps in poll() until bytes arrive, a
// command's quiet gap runs out, a delayed answer falls due, a reply can be
// written, the line's closing time comes or a stop signal comes in.
class Simulator {
public:
    struct Options {
        int gapMs = 50;
        bool verbose = false;      // each decoded line also on stderr
        bool silent = false;       // decode and log, never answer
        int replyDelayMs = 0;      // wait this long before answering
        int closeAfterSeconds = -1; // close the line and stop after this long; < 0 never
        std::string logPath;       // one line per decoded command; empty for none
    };

    Simulator(PseudoTerminal& line, const Options& options, const ControllerState::Start& start);

    // Runs until SIGINT, SIGTERM or SIGHUP (which the caller has blocked and
    // hands over as `signalFd`, a signalfd), or until the closing time.
    // Returns the exit code.
    int run(int signalFd);

private:
    using Clock = std::chrono::steady_clock;
    struct Reply {
        Clock::time_point due;
        std::string bytes;
    };

    void readLine();
    void answerReady();
    void releaseDue(Clock::time_point now);
    void writePending();
    int msUntilNextEvent(Clock::time_point now) const;

    PseudoTerminal& line_;
    Options options_;
    CommandFramer framer_;
    Decoder decoder_;
    ControllerState state_;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> log_{nullptr, &std::fclose};
    std::deque<Reply> scheduled_;
    std::string out_;
    Clock::time_point closeAt_ = Clock::time_point::max();
    bool lineDown_ = false;
};
