#include "app/PortSettingsRestore.h"

#include "serial/MSComm1.h"
#include "core/PortSettingsStore.h"
#include "core/Prompts.h"

void RestorePortSettings(MSComm1& comm, bool& echo, Prompts& prompts, QString pending)
{
    const StoredPortSettings stored = PortSettingsStore::load();

    // Reports the pending failure, if any; true when restoring must stop.
    const auto test = [&] {
        if (pending.isEmpty())
            return false;
        prompts.warning(pending);
        return true;
    };

    if (!stored.settings.isEmpty()) {
        if (!comm.setSettings(stored.settings))
            pending = comm.errorDescription();
        if (test())
            return;
    }

    if (stored.commPort) {
        if (!comm.setCommPort(*stored.commPort))
            pending = comm.errorDescription();
    } else if (!stored.commPortFailure.isEmpty()) {
        pending = stored.commPortFailure;
    }

    if (stored.hasHandshaking) {
        if (stored.handshaking) {
            if (!comm.setHandshaking(*stored.handshaking))
                pending = comm.errorDescription();
        } else {
            pending = stored.handshakingFailure;
        }
        if (test())
            return;
    }

    if (stored.echo)
        echo = *stored.echo;
}
