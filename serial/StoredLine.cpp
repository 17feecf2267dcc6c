/*
 * Puts the stored line settings onto the port component and then the flow control, each step
 * reporting a refusal with its step and reason.
 */
#include "serial/StoredLine.h"

#include "serial/MSComm1.h"

StoredLine::Result StoredLine::applySettings(MSComm1& comm, const StoredPortSettings& stored, const QString& settings)
{
    Result result;
    // An empty override falls back to the stored text; when both are empty nothing is set and the
    // step counts as taken.
    const QString line = settings.isEmpty() ? stored.settings : settings;
    if (!line.isEmpty() && !comm.setSettings(line)) {
        result.refused = Step::Settings;
        result.why = comm.errorDescription();
    }
    return result;
}

StoredLine::Result StoredLine::applyHandshaking(MSComm1& comm, const StoredPortSettings& stored)
{
    Result result;
    if (!stored.hasHandshaking)
        return result;
    // Flow control that was stored but could not be read counts as refused with the stored failure
    // text, and the port is not touched.
    if (!stored.handshaking) {
        result.refused = Step::Handshaking;
        result.why = stored.handshakingFailure;
    } else if (!comm.setHandshaking(*stored.handshaking)) {
        result.refused = Step::Handshaking;
        result.why = comm.errorDescription();
    }
    return result;
}

StoredLine::Result StoredLine::apply(MSComm1& comm, const StoredPortSettings& stored, const QString& settings)
{
    const Result line = applySettings(comm, stored, settings);
    return line.refused != Step::None ? line : applyHandshaking(comm, stored);
}
