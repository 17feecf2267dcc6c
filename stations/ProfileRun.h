#pragma once

namespace stations {

// Where a profile's send runs: the console's progress window and its Stop,
// or zarno-cli's terminal and signals. The run decides the order of things;
// the host does them.
class ProfileRunHost {
public:
    virtual ~ProfileRunHost() = default;
    virtual bool portOpen() = 0;
    // Command `number` of `total` is about to go; `pauseAfter` follows it (0: the last).
    virtual void announce(int index, int number, int total, int pauseAfter) = 0;
    // Whether the operator asked to stop (the host takes pending input first).
    virtual bool stopRequested() = 0;
    // Builds command `index` now and delivers it.
    virtual void deliver(int index) = 0;
    virtual void pause(int milliseconds) = 0;
};

// A profile's send, paced: the commands one after the other, the pause
// after each but the last (the server settings upload keeps its own pauses,
// inside its delivery). It stops before the next command when the operator
// asks or the port has closed.
class ProfileRun {
public:
    enum class Outcome { Done, Stopped, PortClosed };
    struct Result {
        Outcome outcome = Outcome::Done;
        int sent = 0;
    };
    static Result run(ProfileRunHost& host, int count, int pauseMs);
};

} // namespace stations
