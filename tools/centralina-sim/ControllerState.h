#pragma once

#include "DecodedCommand.h"

#include <array>
#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

// What the simulated controller remembers between commands, so that its
// queries answer consistently: the internal clock, the counters, the numbers
// in its four lists and its voice users, the unit of measure, the webcam
// resolution and the GSM signal level.
class ControllerState {
public:
    using Clock = std::chrono::steady_clock;

    static constexpr std::size_t kListCapacity = 25;
    static constexpr std::size_t kVoiceUserCapacity = 50;

    struct Start {
        CivilTime clock;      // the internal clock at `now`
        int gsmLevel = 18;    // 0 to 31
        int smsSent = 12;
        int calls = 3;
    };

    ControllerState(const Start& start, Clock::time_point now);

    // Applies `command` and gives the controller's answer: one line in
    // Italian, without its line end.
    std::string answer(const DecodedCommand& command, Clock::time_point now);

    std::size_t listSize(int list) const;   // list 1 to 4
    // The internal clock at `now`, as "HH:MM del DD/MM/YYYY".
    std::string clockText(Clock::time_point now) const;

private:
    std::string addTo(std::vector<std::string>& entries, std::size_t capacity, const std::string& entry,
                      const std::string& what, const std::string& where, const std::string& unit);
    std::string removeFrom(std::vector<std::string>& entries, const std::string& entry, const std::string& what,
                           const std::string& where, const std::string& unit);

    std::chrono::sys_seconds clockBase_;
    Clock::time_point clockSetAt_;
    int gsmLevel_;
    int smsSent_;
    int calls_;
    int unit_ = 1;       // m/s, the unit of the alarm thresholds' lists
    int resolution_ = 2; // webcam off
    std::array<std::vector<std::string>, 4> lists_;
    std::vector<std::string> voiceUsers_;
};
