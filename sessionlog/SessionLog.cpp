/*
 * Writes the console's session log. Each line starts with a local time stamp, is built by begin()
 * in the shared buffer line_, and is finished by emitLine(). emitLine() adds the line to the
 * transcript and, once a file is open, to a buffer that is handed to the writer. The constructor
 * logs the start before any file exists, so start() first copies the transcript's lines into the
 * new file. Partial received lines, runs of empty lines and typed keys wait until other output or
 * the silence timer writes them. A file that would pass its size limit continues in a numbered
 * part, and after finish() nothing more is written.
 */
#include "sessionlog/SessionLog.h"

#include "sessionlog/LogFolder.h"
#include "sessionlog/LogLineFormat.h"
#include "serial/MSComm1.h"
#include "serial/SerialConnection.h"
#include "serial/SerialSettings.h"
#include "core/Windows1252.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <utility>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

constexpr qint64 kMsPerDay = 86400000;
constexpr qint64 kMsPerMinute = 60000;
// Received bytes after which a silence gives back the memory they took.
constexpr qint64 kReleaseAfterBytes = 4 << 20;
// A buffer larger than this is given back once it is empty.
constexpr qsizetype kKeptBufferCapacity = 64 << 10;

// Shrinks only a buffer whose capacity is over 64 KiB while it holds less than that. Smaller
// buffers keep their memory for reuse.
void squeezeIfLarge(QByteArray& bytes)
{
    if (bytes.capacity() > kKeptBufferCapacity && bytes.size() < kKeptBufferCapacity)
        bytes.squeeze();
}

// Division rounded toward minus infinity. floorDiv(-1, 60000) is -1 where plain division gives 0,
// so times before the epoch still fall in the right minute and day.
qint64 floorDiv(qint64 a, qint64 b)
{
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

void appendText(QByteArray& out, const QString& text)
{
    LogLineFormat::appendMessage(out, text);
}

} // namespace

// With no clock given, the system time in milliseconds since the epoch is used.
SessionLog::SessionLog(Clock clock, QObject* parent)
    : QObject(parent), clock_(clock ? std::move(clock) : Clock([] { return QDateTime::currentMSecsSinceEpoch(); }))
{
    silence_.setSingleShot(true);
    connect(&silence_, &QTimer::timeout, this, &SessionLog::silenceElapsed);

    // No file is open yet, so this line reaches only the transcript; start() later copies it into
    // the file.
    QByteArray& line = begin(now(), "");
    line += "Sessione iniziata";
    emitLine();
}

SessionLog::~SessionLog()
{
    finish();
}

qint64 SessionLog::now() const
{
    return clock_();
}

// The UTC offset is looked up again only when the minute changes. For example, with an offset of
// +1 h, 23:30 UTC becomes 00:30 local, so msOfDay is 1800000 and the day index is one higher.
void SessionLog::localTime(qint64 when, int* msOfDay, qint64* day)
{
    const qint64 minute = floorDiv(when, kMsPerMinute);
    if (minute != offsetMinute_) {
        offsetMinute_ = minute;
        offsetMs_ = qint64(QDateTime::fromMSecsSinceEpoch(when).offsetFromUtc()) * 1000;
    }
    const qint64 local = when + offsetMs_;
    *day = floorDiv(local, kMsPerDay);
    *msOfDay = int(local - *day * kMsPerDay);
}

// The formatted time is cached for the latest timestamp, so lines at the same millisecond format
// it only once. When the local day differs from the last line's, a "Data:" line is emitted first,
// which is why line_ is rebuilt afterwards. The caller appends to the returned line_ and then
// calls emitLine.
QByteArray& SessionLog::begin(qint64 when, const char* mark)
{
    if (when != timeWhen_) {
        timeWhen_ = when;
        localTime(when, &timeMsOfDay_, &timeDay_);
        QByteArray text;
        LogLineFormat::appendTime(text, timeMsOfDay_);
        std::memcpy(timeText_, text.constData(), sizeof timeText_);
    }
    if (timeDay_ != day_) {
        day_ = timeDay_;
        line_.resize(0);
        line_.append(timeText_, sizeof timeText_);
        line_ += " Data: ";
        line_ += QDateTime::fromMSecsSinceEpoch(when).date().toString(Qt::ISODate).toLatin1();
        emitLine();
    }
    line_.resize(0);
    line_.append(timeText_, sizeof timeText_);
    line_ += ' ';
    line_ += mark;
    return line_;
}

void SessionLog::emitLine(SessionTranscript::Kind kind, qsizetype bytesFrom, qsizetype bytesSize)
{
    if (finished_)
        return;
    if (writer_.isOpen() && !broken_) {
        // A line that would take the file past limits_.fileBytes moves the log to the next file
        // first. An empty file is exempt, so one oversized line still gets written. Lines written
        // during the move (rotating_) are exempt too, so the move does not repeat itself.
        if (!rotating_ && fileBytes_ > 0 && fileBytes_ + line_.size() + 1 > limits_.fileBytes) {
            // nextFile writes its own lines through line_, so this line is set aside and put back
            // afterwards.
            QByteArray held = std::exchange(line_, {});
            nextFile();
            line_ = std::move(held);
        }
    }
    if (writer_.isOpen() && !broken_) {
        fileBuffer_ += line_;
        fileBuffer_ += '\n';
        fileBytes_ += line_.size() + 1;
        loggedBytes_ += line_.size() + 1;
        // While a receive is being processed (batching_), lines collect until the buffer reaches
        // the writer's wake size. Otherwise each line is handed over at once.
        if (!batching_ || fileBuffer_.size() >= SessionLogWriter::kWakeBytes)
            handOver();
    }
    // The transcript gets every line, even when no file is open or the file has failed. For sent
    // and received lines it also records where the bytes lie, by default from bytesFrom to the end
    // of the line.
    if (kind == SessionTranscript::Kind::Other)
        transcript_.append(line_, kind);
    else
        transcript_.append(line_, kind, bytesFrom, bytesSize < 0 ? line_.size() - bytesFrom : bytesSize);
}

void SessionLog::handOver()
{
    if (fileBuffer_.isEmpty())
        return;
    writer_.append(fileBuffer_);
    // resize(0) empties the buffer but keeps its capacity for the next batch.
    fileBuffer_.resize(0);
}

// For example, with a 100 MB folder limit and a 10 MB file limit, older logs are pruned down to 90
// MB.
qint64 SessionLog::pruneBytes() const
{
    // Room for the file about to be written to grow to its limit.
    return std::max<qint64>(0, limits_.folderBytes - limits_.fileBytes);
}

// The line naming the next part is handed over before the switch, so it lands in the old file. If
// the switch fails, lineFailed marks the log broken. Otherwise old logs are pruned, keeping the
// new file. The new file then opens with a date line and a line naming its predecessor and any
// removed logs.
void SessionLog::nextFile()
{
    rotating_ = true;
    const QString next = LogFolder::partPath(firstPath_, part_ + 1);
    QByteArray& last = begin(now(), "");
    last += "Registro continua in: ";
    appendText(last, QDir::toNativeSeparators(next));
    emitLine();
    handOver();
    QString reason;
    if (!writer_.switchTo(next, &reason)) {
        rotating_ = false;
        lineFailed(reason);
        return;
    }
    ++part_;
    const QString previous = std::exchange(path_, next);
    fileBytes_ = 0;
    const QStringList removed = LogFolder::prune(folder_, QDateTime::fromMSecsSinceEpoch(now()), limits_.maxAgeDays,
                                                 pruneBytes(), QFileInfo(next).fileName());
    // Each file opens with its date.
    day_ = std::numeric_limits<qint64>::min();
    QByteArray& line = begin(now(), "");
    line += "Registro: ";
    appendText(line, QDir::toNativeSeparators(path_));
    line += " (seguito di ";
    appendText(line, QFileInfo(previous).fileName());
    line += ')';
    if (!removed.isEmpty()) {
        line += "; registri vecchi rimossi: ";
        appendText(line, removed.join(QStringLiteral(", ")));
    }
    emitLine();
    rotating_ = false;
}

// Failing to prepare the folder or open the file logs the reason and returns false. In that case
// no file is written, and the lines still go to the transcript.
bool SessionLog::start(const QString& folder)
{
    folder_ = QDir::cleanPath(folder);
    QString reason;
    if (!LogFolder::prepare(folder_, &reason)) {
        lineFailed(reason);
        return false;
    }
    const QDateTime started = QDateTime::fromMSecsSinceEpoch(now());
    // Pruning runs before a fresh name is chosen, so the new file is never among those removed.
    const QStringList removed = LogFolder::prune(folder_, started, limits_.maxAgeDays, pruneBytes());
    const QString path = LogFolder::freshPath(folder_, started);
    // The writer's failure callback does not touch the log itself. It queues lineFailed to run on
    // this object's thread through the event loop.
    if (!writer_.open(path, &reason, [this](const QString& why) {
            QMetaObject::invokeMethod(this, [this, why] { lineFailed(why); }, Qt::QueuedConnection);
        })) {
        lineFailed(reason);
        return false;
    }
    path_ = path;
    firstPath_ = path;
    // What came before the file: the opening lines, as the transcript holds them.
    QByteArray head;
    for (qsizetype i = 0; i < transcript_.size(); ++i) {
        head += transcript_.line(i);
        head += '\n';
    }
    writer_.append(head);
    // The copied head counts toward the file's size limit.
    fileBytes_ = head.size();
    loggedBytes_ += head.size();

    QByteArray& line = begin(now(), "");
    line += "Registro: ";
    appendText(line, QDir::toNativeSeparators(path_));
    if (!removed.isEmpty()) {
        line += "; registri vecchi rimossi: ";
        appendText(line, removed.join(QStringLiteral(", ")));
    }
    emitLine();
    return true;
}

QString SessionLog::unavailableText(const QString& reason) const
{
    return QStringLiteral("Impossibile scrivere il registro della sessione nella cartella «%1»: %2.\n"
                          "La console continua senza registro.")
        .arg(QDir::toNativeSeparators(folder_), reason);
}

// Only the first failure is reported. broken_ then stops all file writes and further reports. The
// failure line still reaches the transcript, and unavailable carries the message shown to the
// operator.
void SessionLog::lineFailed(const QString& reason)
{
    if (broken_)
        return;
    broken_ = true;
    QByteArray& line = begin(now(), "");
    line += "Registro non disponibile: ";
    appendText(line, reason);
    emitLine();
    emit unavailable(unavailableText(reason));
}

void SessionLog::watchPort(MSComm1& comm)
{
    // The current state becomes the baseline, so only a later real change gets logged.
    comm_ = &comm;
    port_ = portState();
    connect(&comm, &MSComm1::deviceLost, this, &SessionLog::portLost);
}

void SessionLog::watchConnection(SerialConnection& connection)
{
    connect(&connection, &SerialConnection::received, this, &SessionLog::received);
    connect(&connection, &SerialConnection::portStateChanged, this, &SessionLog::portStateMaybeChanged);
}

SessionLog::PortState SessionLog::portState() const
{
    PortState state;
    if (!comm_)
        return state;
    state.open = comm_->PortOpen();
    state.commPort = comm_->CommPort();
    state.settings = comm_->Settings();
    state.handshaking = comm_->Handshaking();
    return state;
}

void SessionLog::portStateMaybeChanged()
{
    if (!comm_ || finished_)
        return;
    PortState state = portState();
    // portState does not read the device path, so it is carried over before comparing.
    state.device = port_.device;
    // Nothing is logged when the state is unchanged, or when the port was closed and stays closed
    // whatever else changed.
    if (state == port_ || (!state.open && !port_.open))
        return;
    // The device path is re-read only when the port opens or its number changes.
    if (state.open && (!port_.open || state.commPort != port_.commPort))
        state.device = comm_->openedPath();
    const PortState before = std::exchange(port_, state);
    flushPending();
    QByteArray& line = begin(now(), "");
    if (state.open)
        line += before.open ? "Impostazioni porta: " : "Porta aperta: ";
    else
        line += "Porta chiusa: ";
    // A closing is described from the state the port had before it closed.
    const PortState& shown = state.open ? state : before;
    line += "Com";
    line += QByteArray::number(shown.commPort);
    if (!shown.device.isEmpty()) {
        line += " (";
        appendText(line, shown.device);
        line += ')';
    }
    if (state.open) {
        line += ", ";
        appendText(line, shown.settings);
        line += ", controllo di flusso ";
        appendText(line, SerialSettings::flowName(shown.handshaking));
    }
    emitLine();
}

void SessionLog::portLost(const QString& description)
{
    if (finished_)
        return;
    flushPending();
    // The baseline is re-read, so the next state signal is compared with the port as it is after
    // the loss.
    port_ = portState();
    QByteArray& line = begin(now(), "");
    line += "Porta persa: ";
    appendText(line, description);
    emitLine();
}

void SessionLog::keyTyped(QChar c)
{
    // Keys are logged only while a port is open.
    if (finished_ || !comm_ || !comm_->PortOpen())
        return;
    // Received text still waiting is written first, so the key comes after it in the log.
    flushPartial();
    flushEmptyRun();
    char byte = '?';
    if (!Windows1252::encodeChar(c, &byte))
        byte = '?';
    typed_ += byte;
    lastTyped_ = now();
    // Typed characters collect into one sent line, which is written on a carriage return or once
    // the typing silence has passed.
    if (byte == '\r')
        flushTyped();
    else
        armSilence();
}

// Reports where the shown bytes start and how long they are, for the transcript. For example,
// "AT\r" gives the text AT<0D> in quotes, with size 6.
QByteArray& SessionLog::beginSent(qint64 when, QByteArrayView bytes, qsizetype* from, qsizetype* size)
{
    QByteArray& line = begin(when, "\xE2\x86\x92 \""); // → "
    *from = line.size();
    LogLineFormat::appendBytes(line, bytes);
    *size = line.size() - *from;
    line += '"';
    return line;
}

void SessionLog::flushTyped()
{
    if (typed_.isEmpty())
        return;
    qsizetype from = 0;
    qsizetype size = 0;
    QByteArray& line = beginSent(lastTyped_, typed_, &from, &size);
    line += " tastiera";
    typed_.clear();
    emitLine(SessionTranscript::Kind::Sent, from, size);
}

void SessionLog::received(const QString& text)
{
    if (finished_)
        return;
    // Waiting typed keys are written first, so they come before the reply.
    flushTyped();
    const qint64 when = now();
    lastReceived_ = when;
    receivedSinceRelease_ += text.size();
    // Lines completed by this text are batched and handed over together after add returns.
    batching_ = true;
    assembler_.add(text, [this, when](const QByteArray& shown, ReceivedLineAssembler::End end) {
        // The common case of a flood of line ends, kept inline.
        if (shown.isEmpty() && end == ReceivedLineAssembler::End::Line && emptyRun_ > 0
            && when - emptyRunAt_ < kEmptyRunSpanMs) {
            ++emptyRun_;
            return;
        }
        writeReceived(shown, when, end);
    });
    batching_ = false;
    handOver();
    // The timer is needed while a partial line or empty run waits, or once enough has been
    // received to be worth giving memory back.
    if (assembler_.hasPartial() || emptyRun_ > 0 || receivedSinceRelease_ >= kReleaseAfterBytes)
        armSilence();
}

void SessionLog::writeReceived(const QByteArray& shown, qint64 when, ReceivedLineAssembler::End end)
{
    // Empty lines are counted rather than written. A run that began kEmptyRunSpanMs or more ago is
    // written first, and this line starts a new run at its own time.
    if (shown.isEmpty() && end == ReceivedLineAssembler::End::Line) {
        // An empty line joins the run; a long run is written now and then.
        if (emptyRun_ > 0 && when - emptyRunAt_ >= kEmptyRunSpanMs)
            flushEmptyRun();
        if (emptyRun_++ == 0)
            emptyRunAt_ = when;
        return;
    }
    // Any other line writes the waiting run first, so the order is kept.
    flushEmptyRun();
    QByteArray& line = begin(when, "\xE2\x86\x90 "); // ←
    const qsizetype from = line.size();
    line += shown;
    // A cut piece gets the cut mark after its bytes, and its transcript span leaves the mark out.
    if (end == ReceivedLineAssembler::End::Cut) {
        line += LogLineFormat::kCutMark;
        emitLine(SessionTranscript::Kind::Received, from, shown.size());
    } else {
        emitLine(SessionTranscript::Kind::Received, from);
    }
}

void SessionLog::flushEmptyRun()
{
    if (emptyRun_ == 0)
        return;
    const quint64 lines = std::exchange(emptyRun_, 0);
    // The run is written at the time it began. A run of one is a plain empty received line, and
    // only longer runs get the count mark; the transcript span is empty either way.
    QByteArray& line = begin(emptyRunAt_, "\xE2\x86\x90 "); // ←
    const qsizetype from = line.size();
    if (lines > 1)
        LogLineFormat::appendEmptyRun(line, lines);
    emitLine(SessionTranscript::Kind::Received, from, 0);
}

void SessionLog::flushPartial()
{
    if (assembler_.hasPartial())
        writeReceived(assembler_.takePartial(), lastReceived_, ReceivedLineAssembler::End::Line);
}

void SessionLog::releaseMemory()
{
    receivedSinceRelease_ = 0;
    assembler_.squeeze();
    squeezeIfLarge(line_);
    squeezeIfLarge(fileBuffer_);
    squeezeIfLarge(typed_);
    transcript_.squeeze();
#ifdef __GLIBC__
    // What was freed goes back to the system, not only to the allocator.
    ::malloc_trim(0);
#endif
}

// A running timer is left alone; silenceElapsed works out any remaining wait itself.
void SessionLog::armSilence()
{
    if (!silence_.isActive())
        silence_.start(kSilenceMs);
}

// Received text and typed keys share one timer. Received text is written only once kSilenceMs has
// passed since the last receive, typed keys once kTypedSilenceMs has passed since the last key,
// and the timer restarts for the nearer of the remaining waits. For example, if both spans were
// 1000 ms, text received 300 ms ago and a key typed 900 ms ago give a restart of 100 ms.
void SessionLog::silenceElapsed()
{
    const qint64 t = now();
    int wait = 0;
    if (assembler_.hasPartial() || emptyRun_ > 0 || receivedSinceRelease_ >= kReleaseAfterBytes) {
        const qint64 left = lastReceived_ + kSilenceMs - t;
        if (left <= 0) {
            flushPartial();
            flushEmptyRun();
            handOver();
            if (receivedSinceRelease_ >= kReleaseAfterBytes)
                releaseMemory();
        } else {
            wait = int(left);
        }
    }
    if (!typed_.isEmpty()) {
        const qint64 left = lastTyped_ + kTypedSilenceMs - t;
        if (left <= 0)
            flushTyped();
        else
            wait = wait ? std::min(wait, int(left)) : int(left);
    }
    if (wait > 0)
        silence_.start(wait);
}

// The origin is added to every command, upload block and box logged until pressEnds.
void SessionLog::pressBegins(const Origin& origin)
{
    origin_ = origin;
}

void SessionLog::pressEnds()
{
    origin_.reset();
}

void SessionLog::appendOrigin(QByteArray& line) const
{
    if (!origin_)
        return;
    line += "; pannello ";
    appendText(line, origin_->panel);
    line += ", pulsante ";
    appendText(line, origin_->button);
    if (!origin_->caption.isEmpty()) {
        line += " \"";
        appendText(line, origin_->caption);
        line += '"';
    }
}

// A command is logged even with the port closed, marked as not sent, followed by its origin and
// its SMS form in quotes.
void SessionLog::commandDelivered(const QByteArray& bytes, const QByteArray& sms)
{
    if (finished_)
        return;
    flushPending();
    const bool open = comm_ && comm_->PortOpen();
    qsizetype from = 0;
    qsizetype size = 0;
    QByteArray& line = beginSent(now(), bytes, &from, &size);
    if (!open)
        line += " non inviato: porta chiusa";
    appendOrigin(line);
    line += "; SMS \"";
    LogLineFormat::appendBytes(line, sms);
    line += '"';
    emitLine(SessionTranscript::Kind::Sent, from, size);
}

void SessionLog::uploadBlock(int block, int blocks, const QByteArray& shown, bool written, const QByteArray& sms)
{
    if (finished_)
        return;
    flushPending();
    qsizetype from = 0;
    qsizetype size = 0;
    QByteArray& line = beginSent(now(), shown, &from, &size);
    line += " invio dati al server, blocco ";
    line += QByteArray::number(block);
    line += " di ";
    line += QByteArray::number(blocks);
    if (!written)
        line += ", non riuscito";
    appendOrigin(line);
    // A null sms adds no SMS part, while an empty non-null one adds an empty quoted SMS.
    if (!sms.isNull()) {
        line += "; SMS \"";
        LogLineFormat::appendBytes(line, sms);
        line += '"';
    }
    emitLine(SessionTranscript::Kind::Sent, from, size);
}

void SessionLog::boxShown(const QString& kind, const QString& caption, const QString& text)
{
    if (finished_)
        return;
    flushPending();
    QByteArray& line = begin(now(), "");
    appendText(line, kind);
    if (!caption.isEmpty()) {
        line += " \"";
        appendText(line, caption);
        line += '"';
    }
    line += ": ";
    appendText(line, text);
    appendOrigin(line);
    emitLine();
}

void SessionLog::note(const QString& text)
{
    if (finished_)
        return;
    flushPending();
    QByteArray& line = begin(now(), "");
    appendText(line, text);
    emitLine();
}

void SessionLog::boxAnswered(const QString& answer)
{
    if (finished_)
        return;
    flushPending();
    QByteArray& line = begin(now(), "");
    line += "Risposta: ";
    appendText(line, answer);
    emitLine();
}

void SessionLog::flush()
{
    handOver();
    // Buffered lines are handed over first, so the writer's flush includes them.
    writer_.flush();
}

// Runs only once, and the destructor calls it as well. finished_ is set only after the end line,
// because emitLine drops lines once it is set. The writer is closed only after the last handover.
void SessionLog::finish()
{
    if (finished_)
        return;
    silence_.stop();
    flushPending();
    if (comm_ && port_.open) {
        QByteArray& line = begin(now(), "");
        line += "Porta chiusa: fine della sessione";
        emitLine();
        port_.open = false;
    }
    QByteArray& line = begin(now(), "");
    line += "Sessione terminata";
    emitLine();
    finished_ = true;
    handOver();
    writer_.close();
}
