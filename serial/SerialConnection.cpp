#include "serial/SerialConnection.h"

#include "serial/MSComm1.h"
#include "serial/Prompts.h"
#include "serial/ResponsePane.h"
#include "serial/Windows1252.h"

namespace {

constexpr qsizetype kMaxPiece = 4096;

// Clears a flag when the box that set it closes, however the handler leaves.
class BoxGuard {
public:
    explicit BoxGuard(bool& flag) : flag_(flag) { flag_ = true; }
    ~BoxGuard() { flag_ = false; }
    BoxGuard(const BoxGuard&) = delete;
    BoxGuard& operator=(const BoxGuard&) = delete;

private:
    bool& flag_;
};

} // namespace

SerialConnection::SerialConnection(MSComm1& comm, ResponsePane& pane, Prompts& prompts, QObject* parent)
    : QObject(parent), comm_(comm), pane_(pane), prompts_(prompts)
{
    connect(&comm_, &MSComm1::OnComm, this, &SerialConnection::OnComm);
    connect(&comm_, &MSComm1::deviceLost, this, &SerialConnection::deviceLost);
    connect(&pane_, &ResponsePane::characterTyped, this, &SerialConnection::KeyPress);
}

void SerialConnection::TogglePort()
{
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
    char byte = '?';
    if (!Windows1252::encodeChar(c, &byte))
        byte = '?';
    // A failed write is not reported here: the port's events tell.
    comm_.setOutput(QByteArray(1, byte));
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

void SerialConnection::OnComm()
{
    handleEvent(comm_.CommEvent());
}

void SerialConnection::handleEvent(int code)
{
    if (code == MSComm1::EvReceive) {
        appendReceived(pane_, Windows1252::decode(comm_.Input()));
    } else if (code >= MSComm1::EvCTS && code <= MSComm1::EvEOF) {
        eventText_ = textForEvent(code);
    } else if (code != MSComm1::EvSend) {
        errorText_ = textForEvent(code);
    }
    report();
}

void SerialConnection::appendReceived(ResponsePane& pane, const QString& received)
{
    // The pane cuts at most 4096 characters per call. Text that piled up while
    // the console was busy goes in pieces of that size, so the pane stays
    // bounded however fast the line runs.
    qsizetype at = 0;
    do {
        pane.AppendToTerminal(received.mid(at, kMaxPiece));
        at += kMaxPiece;
    } while (at < received.size());
}

void SerialConnection::report()
{
    if (!eventText_.isEmpty() || errorText_.isEmpty() || boxOpen_)
        return;
    BoxGuard guard(boxOpen_);
    prompts_.beep();
    if (prompts_.okCancel(errorText_, reportCaption()) == Prompts::Answer::Cancel) {
        comm_.setPortOpen(false);
        emit portStateChanged();
    }
}

void SerialConnection::deviceLost(const QString& description)
{
    // The port is already closed: the lamp goes red before the box opens.
    emit portStateChanged();
    if (boxOpen_)
        return;
    BoxGuard guard(boxOpen_);
    prompts_.warning(description);
}
