#include "stations/ProfileRun.h"

namespace stations {

ProfileRun::Result ProfileRun::run(ProfileRunHost& host, int count, int pauseMs)
{
    Result result;
    for (int i = 0; i < count; ++i) {
        if (!host.portOpen()) {
            result.outcome = Outcome::PortClosed;
            break;
        }
        const bool last = i + 1 == count;
        host.announce(i, i + 1, count, last ? 0 : pauseMs);
        if (host.stopRequested()) {
            result.outcome = Outcome::Stopped;
            break;
        }
        // The command is built now (the clock reads the time of this moment).
        host.deliver(i);
        if (!host.portOpen()) {
            // The server settings upload stops on its own when the port goes.
            result.outcome = Outcome::PortClosed;
            break;
        }
        ++result.sent;
        if (last)
            break;
        host.pause(pauseMs);
        if (host.stopRequested()) {
            result.outcome = Outcome::Stopped;
            break;
        }
        if (!host.portOpen()) {
            result.outcome = Outcome::PortClosed;
            break;
        }
    }
    return result;
}

} // namespace stations
