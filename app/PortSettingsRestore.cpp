/*
 * Applies the stored port settings in order: line settings, port number, flow control, then the
 * echo flag. A failure carried in `pending` or met on the way is shown by the test lambda at one
 * of two checkpoints, and that checkpoint ends the restore.
 */
#include "app/PortSettingsRestore.h"

#include "serial/MSComm1.h"
#include "serial/StoredLine.h"
#include "core/PortSettingsStore.h"
#include "core/Prompts.h"

void RestorePortSettings(MSComm1& comm, bool& echo, Prompts& prompts, QString pending)
{
    const StoredPortSettings stored = PortSettingsStore::load();

    // Reports the pending failure, if any; true when restoring must stop.
    const auto test = [&] {
        // An empty pending means nothing to report, and the restore goes on.
        if (pending.isEmpty())
            return false;
        prompts.warning(pending);
        return true;
    };

    // The line settings and the flow control, as zarno-cli puts them too.
    if (!stored.settings.isEmpty()) {
        if (const StoredLine::Result line = StoredLine::applySettings(comm, stored); line.refused != StoredLine::Step::None)
            pending = line.why;
        if (test())
            return;
    }

    // A port-number failure is not shown here. It waits in pending for the check after the flow
    // control, where a flow-control refusal would replace it.
    if (stored.commPort) {
        if (!comm.setCommPort(*stored.commPort))
            pending = comm.errorDescription();
    } else if (!stored.commPortFailure.isEmpty()) {
        pending = stored.commPortFailure;
    }

    if (stored.hasHandshaking) {
        if (const StoredLine::Result line = StoredLine::applyHandshaking(comm, stored);
            line.refused != StoredLine::Step::None)
            pending = line.why;
        if (test())
            return;
    }

    // Without a stored flag, the caller's echo value stays.
    if (stored.echo)
        echo = *stored.echo;
}
