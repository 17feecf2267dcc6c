#pragma once

#include "core/PortSettingsStore.h"

#include <QString>

class MSComm1;

// The stored line settings and flow control put onto the port component, the
// one way the console's start restores them and zarno-cli opens its port.
struct StoredLine {
    enum class Step { None, Settings, Handshaking };
    struct Result {
        Step refused = Step::None; // the first step refused, None when both took
        QString why;
    };
    // Both, the line settings first (`settings`, when given, in place of the
    // stored ones); the flow control is not tried after refused settings.
    static Result apply(MSComm1& comm, const StoredPortSettings& stored, const QString& settings = {});
    // Each of the two alone, for a start that tests between them.
    static Result applySettings(MSComm1& comm, const StoredPortSettings& stored, const QString& settings = {});
    static Result applyHandshaking(MSComm1& comm, const StoredPortSettings& stored);
};
