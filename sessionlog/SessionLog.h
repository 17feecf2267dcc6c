#pragma once

#include "sessionlog/LogFolder.h"
#include "sessionlog/ReceivedLineAssembler.h"
#include "sessionlog/SessionLogWriter.h"
#include "sessionlog/SessionTranscript.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <limits>
#include <optional>

class MSComm1;
class SerialConnection;

// The record of one session: every port change, every command written with
// its SMS text and the button that sent it, every received line, every box
// the operator was shown and the server settings upload block by block, one
// line each, beginning with the local time to the millisecond. Lines go to
// the transcript at once and to the session's file (when there is one)
// through a writer that never holds up the window.
//
// Bounded whatever the controller sends: a received line is cut every
// ReceivedLineAssembler::kMaxLineBytes bytes (LogLineFormat::kCutMark); empty
// received lines in a row are written as one line that counts them
// (LogLineFormat::appendEmptyRun); past Limits::fileBytes the session goes
// on in a new numbered file (LogFolder::partPath), and the folder's limits
// are applied again then. After a flood the memory it took is given back.
class SessionLog : public QObject {
    Q_OBJECT
public:
    // Milliseconds since the epoch; the system clock unless a test sets one.
    using Clock = std::function<qint64()>;

    // The button a press came from.
    struct Origin {
        QString panel;   // e.g. "impostazioni"
        QString button;  // objectName, e.g. "Command29"
        QString caption; // as shown on the button
    };

    // A partial received line is written after this much silence; typed keys
    // after kTypedSilenceMs.
    static constexpr int kSilenceMs = 200;
    static constexpr int kTypedSilenceMs = 1000;
    // A run of empty received lines is written at least this often.
    static constexpr int kEmptyRunSpanMs = 1000;
    // The size past which a session goes on in a new file.
    static constexpr qint64 kMaxFileBytes = 20LL * 1000 * 1000;

    struct Limits {
        qint64 fileBytes = kMaxFileBytes;
        qint64 folderBytes = LogFolder::kMaxBytes;
        int maxAgeDays = LogFolder::kMaxAgeDays;
    };

    explicit SessionLog(Clock clock = {}, QObject* parent = nullptr);
    ~SessionLog() override;

    // Opens a new log file in `folder`, after removing the logs beyond the
    // folder's limits. False when the folder or file cannot be made; the
    // reason is then announced through `unavailable` (queued connections
    // show it once the window runs) and the session goes on without a file.
    bool start(const QString& folder);
    // The limits of the files and the folder; set before start().
    void setLimits(const Limits& limits) { limits_ = limits; }
    // The file written (the latest of a long session), empty without one.
    QString filePath() const { return path_; }
    QString folder() const { return folder_; }
    // The bytes handed to the session's files so far.
    qint64 loggedBytes() const { return loggedBytes_; }
    bool writing() const { return writer_.isOpen() && !broken_; }

    // The port whose changes and loss are recorded. Connect before anything
    // else reacts to the port's loss, so that the loss comes first.
    void watchPort(MSComm1& comm);
    // The connection whose received text and port changes are recorded.
    void watchConnection(SerialConnection& connection);

    // Compares the port with its state at the latest look and records what
    // changed: opened, closed, or other settings while open.
    void portStateMaybeChanged();

    // A character typed into the response pane (written only while open).
    void keyTyped(QChar c);
    // Received text, decoded one character per byte.
    void received(const QString& text);

    // A press of a panel button begins or ends: lines meanwhile name it.
    void pressBegins(const Origin& origin);
    void pressEnds();
    // A command a press delivers: its bytes and SMS text. Logged as written
    // while the port is open, else as not written.
    void commandDelivered(const QByteArray& bytes, const QByteArray& sms);
    // One block of the server settings upload, as it may be shown (the
    // password already masked), and whether it was written; the first block
    // also carries the SMS text the upload shows.
    void uploadBlock(int block, int blocks, const QByteArray& shown, bool written,
                     const QByteArray& sms = QByteArray());
    // A box the operator was shown: its kind ("Avviso", "Messaggio", ...),
    // its caption (empty for the application title) and its text.
    void boxShown(const QString& kind, const QString& caption, const QString& text);
    // The answer the operator gave to a box.
    void boxAnswered(const QString& answer);
    // A line of another part of the console (the remote by SMS), as given;
    // its control characters as "<XX>".
    void note(const QString& text);

    // Writes what is pending and the closing line, and closes the file. No
    // line after this. Runs at the latest when the log is destroyed.
    void finish();
    // Writes everything recorded so far to the file and waits for it.
    void flush();
    // What a silence brings: the partial received line and typed keys whose
    // time has come are written. Runs from the log's own timer.
    void silenceElapsed();

    const SessionTranscript& transcript() const { return transcript_; }

signals:
    // The log file cannot be written (Italian, naming the folder and the
    // reason); emitted at most once per session.
    void unavailable(const QString& message);

private:
    struct PortState {
        bool open = false;
        QString device;
        QString settings;
        int handshaking = 0;
        int commPort = 0;
        bool operator==(const PortState&) const = default;
    };

    qint64 now() const;
    // Milliseconds since local midnight and the local day number.
    void localTime(qint64 when, int* msOfDay, qint64* day);
    // Begins the line at `when` (the date line first when the day changed):
    // the line being made, which emitLine hands on.
    QByteArray& begin(qint64 when, const char* mark);
    // Hands the line being made to the file and the transcript. For a sent
    // or received line, the shown bytes are `bytesSize` characters from
    // `bytesFrom` (to the end for -1).
    void emitLine(SessionTranscript::Kind kind = SessionTranscript::Kind::Other, qsizetype bytesFrom = 0,
                  qsizetype bytesSize = -1);
    // Begins a sent line, → "<bytes>": where the shown bytes lie.
    QByteArray& beginSent(qint64 when, QByteArrayView bytes, qsizetype* from, qsizetype* size);
    // Gives the lines made so far to the writer.
    void handOver();
    void writeReceived(const QByteArray& shown, qint64 when, ReceivedLineAssembler::End end);
    void flushEmptyRun();
    void flushPartial();
    void flushTyped();
    void flushPending() { flushTyped(); flushPartial(); flushEmptyRun(); }
    // Goes on in the session's next file.
    void nextFile();
    // What the folder's logs may take when a file starts.
    qint64 pruneBytes() const;
    // Gives back what a flood made grow.
    void releaseMemory();
    void appendOrigin(QByteArray& line) const;
    void lineFailed(const QString& reason);
    QString unavailableText(const QString& reason) const;
    PortState portState() const;
    void armSilence();
    void portLost(const QString& description);

    Clock clock_;
    MSComm1* comm_ = nullptr;
    SessionLogWriter writer_;
    SessionTranscript transcript_;
    ReceivedLineAssembler assembler_;
    QTimer silence_;
    QString folder_;
    QString path_;
    QString firstPath_;
    int part_ = 1;
    Limits limits_;
    qint64 fileBytes_ = 0; // handed to the current file
    qint64 loggedBytes_ = 0;
    bool rotating_ = false;
    // Empty received lines not yet written: how many, since when.
    quint64 emptyRun_ = 0;
    qint64 emptyRunAt_ = 0;
    // Received bytes since memory was last given back.
    qint64 receivedSinceRelease_ = 0;
    bool broken_ = false;
    bool finished_ = false;
    PortState port_;
    std::optional<Origin> origin_;
    qint64 lastReceived_ = 0;
    QByteArray typed_;
    // The line being made, and the lines not yet handed to the writer (one
    // receive hands all its lines over at once).
    QByteArray line_;
    QByteArray fileBuffer_;
    bool batching_ = false;
    qint64 lastTyped_ = 0;
    // Local time: the offset from UTC, good within the minute it was read.
    qint64 offsetMs_ = 0;
    qint64 offsetMinute_ = std::numeric_limits<qint64>::min();
    qint64 day_ = std::numeric_limits<qint64>::min();
    // The time of day of the latest line, to the millisecond.
    qint64 timeWhen_ = std::numeric_limits<qint64>::min();
    int timeMsOfDay_ = 0;
    qint64 timeDay_ = 0;
    char timeText_[12] = {};
};
