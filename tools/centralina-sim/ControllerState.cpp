/*
 * Simulates the controller's memory. answer takes a decoded command, updates the state that
 * command touches (clock, counters, unit, resolution, number lists, voice users) and returns the
 * reply text; any other kind returns its meaning unchanged. The clock is kept as a base time plus
 * the steady-clock instant it was set, so reads advance with `now`. The number lists and the voice
 * users share addTo and removeFrom.
 */
#include "ControllerState.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr std::array<const char*, 3> kUnitWords{"nodi", "m/s", "km/h"};
constexpr std::array<const char*, 3> kTestedResolutions{"1280x960", "640x480", ""};

std::chrono::sys_seconds toSeconds(const CivilTime& t)
{
    using namespace std::chrono;
    const sys_days day = year{t.year} / month{unsigned(t.month)} / std::chrono::day{unsigned(t.day)};
    return day + hours{t.hour} + minutes{t.minute};
}

// n equal to 1 takes the singular: count(1, ...) gives "1 voce tolta", count(3, ...) gives "3 voci
// tolte".
std::string count(std::size_t n, const char* one, const char* many)
{
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

} // namespace

ControllerState::ControllerState(const Start& start, Clock::time_point now)
    : clockBase_(toSeconds(start.clock)), clockSetAt_(now), gsmLevel_(start.gsmLevel), smsSent_(start.smsSent),
      calls_(start.calls)
{
}

std::size_t ControllerState::listSize(int list) const
{
    // Lists 1 to 4 map to indexes 0 to 3; any other number reports 0 entries instead of indexing
    // out of range.
    return list >= 1 && list <= 4 ? lists_[std::size_t(list - 1)].size() : 0;
}

std::string ControllerState::clockText(Clock::time_point now) const
{
    using namespace std::chrono;
    // Elapsed steady time is truncated to whole seconds and added to the base. A base of 10:58
    // read 125 s later gives 11:00:05, shown as "11:00".
    const sys_seconds at = clockBase_ + duration_cast<seconds>(now - clockSetAt_);
    const sys_days day = floor<days>(at);
    const year_month_day date{day};
    // The time of day is `at` minus its midnight, which gives the hours and minutes to print.
    const hh_mm_ss<seconds> time{at - day};
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d del %02u/%02u/%04d", int(time.hours().count()),
                  int(time.minutes().count()), unsigned(date.day()), unsigned(date.month()), int(date.year()));
    return text;
}

std::string ControllerState::answer(const DecodedCommand& command, Clock::time_point now)
{
    using Kind = CommandKind;
    switch (command.kind) {
    case Kind::ReadClock:
        return "Orologio interno: " + clockText(now);
    case Kind::SetClock:
        // Both the base and its reference instant are replaced, so later reads count from this
        // `now`.
        clockBase_ = toSeconds(command.clock);
        clockSetAt_ = now;
        return command.meaning;
    case Kind::GsmSignal:
        return "Livello segnale GSM: " + std::to_string(gsmLevel_) + " su 31";
    case Kind::ResetCounters: {
        // The counts are captured before they are zeroed, so the reply reports the old values.
        const std::string before =
            " (erano SMS inviati " + std::to_string(smsSent_) + ", chiamate " + std::to_string(calls_) + ")";
        smsSent_ = 0;
        calls_ = 0;
        return command.meaning + before;
    }
    case Kind::VoiceUserCount:
        return "Utenti fonia: " + std::to_string(voiceUsers_.size());
    case Kind::ListCount:
        return "Utenti lista " + std::to_string(command.first) + ": " + std::to_string(listSize(command.first));
    case Kind::CameraTest:
        // resolution_ 2 means the webcam is off; 0 and 1 index kTestedResolutions.
        if (resolution_ == 2)
            return "Test telecamera: OK, webcam disattivata";
        return std::string("Test telecamera: OK, risoluzione ") + kTestedResolutions[std::size_t(resolution_)];
    case Kind::Unit:
        unit_ = command.first;
        return command.meaning;
    case Kind::Resolution:
        resolution_ = command.first;
        return command.meaning;
    case Kind::WindThresholds: {
        // unit_ indexes kUnitWords: 0 gives " nodi", 1 " m/s", 2 " km/h".
        const std::string unit = std::string(" ") + kUnitWords[std::size_t(unit_)];
        return "Soglie allarme vento: soglia 1 = " + std::to_string(command.first) + unit +
            ", soglia 2 = " + std::to_string(command.second) + unit;
    }
    case Kind::AddNumber:
    case Kind::RemoveNumber: {
        // command.first is used as list 1 to 4 without a check here, indexing lists_ at first - 1.
        auto& list = lists_[std::size_t(command.first - 1)];
        const std::string where = "lista " + std::to_string(command.first);
        const std::string what = "Numero " + command.text;
        if (command.kind == Kind::AddNumber)
            return addTo(list, kListCapacity, command.text, what, where, "numeri");
        return removeFrom(list, command.text, what, where, "numeri");
    }
    case Kind::AddVoiceUser:
        return addTo(voiceUsers_, kVoiceUserCapacity, command.text, "Utente fonia " + command.text, "utenti fonia",
                     "utenti");
    case Kind::RemoveVoiceUser:
        return removeFrom(voiceUsers_, command.text, "Utente fonia " + command.text, "utenti fonia", "utenti");
    case Kind::ClearMemory: {
        // first 0 selects the voice users; 1 to 4 select the list at first - 1.
        auto& entries = command.first == 0 ? voiceUsers_ : lists_[std::size_t(command.first - 1)];
        const std::size_t before = entries.size();
        entries.clear();
        return command.meaning + " (" + count(before, "voce tolta", "voci tolte") + ")";
    }
    default:
        return command.meaning;
    }
}

std::string ControllerState::addTo(std::vector<std::string>& entries, std::size_t capacity, const std::string& entry,
                                   const std::string& what, const std::string& where, const std::string& unit)
{
    // The count is taken before any change and used only in the two replies that leave the entries
    // unchanged.
    const std::string total = " (" + std::to_string(entries.size()) + " " + unit + ")";
    // Duplicates are checked before capacity, so a number already in a full list is reported as
    // present, not as a full list.
    if (std::find(entries.begin(), entries.end(), entry) != entries.end())
        return what + " gia' presente in " + where + total;
    if (entries.size() >= capacity)
        return what + " non inserito: " + where + " piena" + total;
    entries.push_back(entry);
    // The count here is taken after the insertion, so adding to an empty list reports 1.
    return what + " inserito in " + where + " (" + std::to_string(entries.size()) + " " + unit + ")";
}

std::string ControllerState::removeFrom(std::vector<std::string>& entries, const std::string& entry,
                                        const std::string& what, const std::string& where, const std::string& unit)
{
    const auto found = std::find(entries.begin(), entries.end(), entry);
    if (found == entries.end())
        return what + " non presente in " + where + " (" + std::to_string(entries.size()) + " " + unit + ")";
    entries.erase(found);
    // The count is taken after the erase; a missing entry leaves the list as it was.
    return what + " cancellato da " + where + " (" + std::to_string(entries.size()) + " " + unit + ")";
}
