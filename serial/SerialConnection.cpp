/*
 * Connects the serial component to the user prompts and the rest of the console. OnComm turns
 * received bytes into text decoded from Windows-1252 for the received signal, and line events into
 * texts that may raise a box. boxOpen_ lets only one box be shown at a time. Between holdEvents
 * and releaseEvents, bytes are still drained into a capped buffer and distinct events are queued,
 * then replayed on release. A lost device updates the port state and is either warned about or
 * kept for takeLossWhileHeld.
 */
#include "serial/SerialConnection.h"

#include "serial/MSComm1.h"
#include "core/Prompts.h"
#include "core/Windows1252.h"

namespace {

// Clears a flag when the box that set it closes, however the handler leaves.
class BoxGuard {
public:
    // The flag is set on construction and cleared on destruction, even on an early return or an
    // exception.
    explicit BoxGuard(bool& flag) : flag_(flag) { flag_ = true; }
    ~BoxGuard() { flag_ = false; }
    BoxGuard(const BoxGuard&) = delete;
    BoxGuard& operator=(const BoxGuard&) = delete;

private:
    bool& flag_;
};

// Received bytes kept while events are held: the pane shows far less than
// this, so older bytes can go.
constexpr qsizetype kMaxHeldBytes = 1 << 20;

} // namespace

SerialConnection::SerialConnection(MSComm1& comm, Prompts& prompts, QObject* parent)
    : QObject(parent), comm_(comm), prompts_(prompts)
{
    connect(&comm_, &MSComm1::OnComm, this, &SerialConnection::OnComm);
    connect(&comm_, &MSComm1::deviceLost, this, &SerialConnection::deviceLost);
}

void SerialConnection::TogglePort()
{
    // A failed open or close warns only when no other box is open; portStateChanged is emitted
    // either way.
    if (!comm_.setPortOpen(!comm_.PortOpen()) && !boxOpen_) {
        BoxGuard guard(boxOpen_);
        prompts_.warning(comm_.errorDescription());
    }
    emit portStateChanged();
}

void SerialConnection::KeyPress(QChar c)
{
    if (!comm_.PortOpen())
        return;
    // A character with no Windows-1252 byte is sent as '?'.
    char byte = '?';
    if (!Windows1252::encodeChar(c, &byte))
        byte = '?';
    // A failed write is not reported here: the port's events tell.
    SendToController(QByteArray(1, byte));
}

bool SerialConnection::SendToController(const QByteArray& bytes)
{
    // wrote is emitted only after a write that succeeded.
    if (!comm_.PortOpen() || !comm_.setOutput(bytes))
        return false;
    emit wrote(bytes);
    return true;
}

QString SerialConnection::textForEvent(int code)
{
    switch (code) {
    case MSComm1::EvSend:
    case MSComm1::EvReceive:
        return QString();
    case MSComm1::EvCTS: return QStringLiteral("Change in CTS Detected");
    case MSComm1::EvDSR: return QStringLiteral("Change in DSR Detected");
    case MSComm1::EvCD: return QStringLiteral("Change in CD Detected");
    case MSComm1::EvRing: return QStringLiteral("The Phone is Ringing");
    case MSComm1::EvEOF: return QStringLiteral("End of File Detected");
    case MSComm1::ErBreak: return QStringLiteral("Break Received");
    case MSComm1::ErCTSTO: return QStringLiteral("CTS Timeout");
    case MSComm1::ErDSRTO: return QStringLiteral("DSR Timeout");
    case MSComm1::ErFrame: return QStringLiteral("Framing Error");
    case MSComm1::ErOverrun: return QStringLiteral("Overrun Error");
    case MSComm1::ErCDTO: return QStringLiteral("Carrier Detect Timeout");
    case MSComm1::ErRxOver: return QStringLiteral("Receive Buffer Overflow");
    case MSComm1::ErRxParity: return QStringLiteral("Parity Error");
    case MSComm1::ErTxFull: return QStringLiteral("Transmit Buffer Full");
    case MSComm1::ErDCB: return QStringLiteral("Error retrieving DCB");
    default: return QStringLiteral("Unknown error or event");
    }
}

void SerialConnection::OnComm(int code)
{
    // While events are held, nothing reaches the pane or the boxes.
    if (held_) {
        // Bytes are taken off the port now, so that its buffer cannot fill.
        if (code == MSComm1::EvReceive) {
            heldBytes_ += comm_.Input();
            // Only the newest kMaxHeldBytes are kept: at 1048600 bytes the oldest 24 are removed.
            if (heldBytes_.size() > kMaxHeldBytes)
                heldBytes_.remove(0, heldBytes_.size() - kMaxHeldBytes);
        } else if (code != MSComm1::EvSend && !heldEvents_.contains(code)) {
            heldEvents_.append(code);
        }
        return;
    }
    handleEvent(code);
}

void SerialConnection::handleEvent(int code)
{
    if (code == MSComm1::EvReceive) {
        const QByteArray bytes = comm_.Input();
        // A receive event with no bytes waiting emits nothing.
        if (!bytes.isEmpty())
            emit received(Windows1252::decode(bytes));
    } else if (code >= MSComm1::EvCTS && code <= MSComm1::EvEOF) {
        eventText_ = textForEvent(code);
    } else if (code != MSComm1::EvSend) {
        errorText_ = textForEvent(code);
    }
    report();
}

void SerialConnection::holdEvents()
{
    held_ = true;
}

void SerialConnection::releaseEvents()
{
    if (!held_)
        return;
    held_ = false;
    // The buffers are taken out before anything is emitted, so a handler that holds events again
    // starts from empty ones.
    const QByteArray bytes = std::exchange(heldBytes_, {});
    const QList<int> events = std::exchange(heldEvents_, {});
    // All held bytes are delivered before any held event, not in the order they arrived.
    if (!bytes.isEmpty())
        emit received(Windows1252::decode(bytes));
    for (int code : events)
        handleEvent(code);
}

QString SerialConnection::takeLossWhileHeld()
{
    return std::exchange(lossWhileHeld_, {});
}

void SerialConnection::report()
{
    // A box appears only when there is an error text, no event text, and no other box open.
    if (!eventText_.isEmpty() || errorText_.isEmpty() || boxOpen_)
        return;
    BoxGuard guard(boxOpen_);
    prompts_.beep();
    // Cancel closes the port; OK leaves it as it is.
    if (prompts_.okCancel(errorText_, reportCaption()) == Prompts::Answer::Cancel) {
        comm_.setPortOpen(false);
        emit portStateChanged();
    }
}

void SerialConnection::deviceLost(const QString& description)
{
    // The port is already closed: the lamp goes red before the box opens.
    emit portStateChanged();
    if (held_) {
        // The upload under way tells of the loss in its own one box.
        lossWhileHeld_ = description;
        return;
    }
    if (boxOpen_)
        return;
    BoxGuard guard(boxOpen_);
    // lossShown_ holds the description while the box is open, so deviceBack can withdraw it.
    lossShown_ = description;
    prompts_.warning(description);
    lossShown_.clear();
}

void SerialConnection::deviceBack()
{
    // Only a loss box that is still open is withdrawn.
    if (!lossShown_.isEmpty())
        prompts_.retractWarning(lossShown_);
}
