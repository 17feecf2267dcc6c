// The session log's core: how lines are written, how received text is cut
// into lines, the buffered file, the folder's limits and the command line.
#include "sessionlog/LogFolder.h"
#include "sessionlog/LogLineFormat.h"
#include "sessionlog/ReceivedLineAssembler.h"
#include "sessionlog/SessionLog.h"
#include "sessionlog/SessionLogOptions.h"
#include "sessionlog/SessionTranscript.h"
#include "core/Windows1252.h"
#include "support/ReceivedFromLog.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// Renders bytes through the same append call the log uses, giving the form a log line shows.
QByteArray shownBytes(const QByteArray& bytes)
{
    QByteArray out;
    LogLineFormat::appendBytes(out, bytes);
    return out;
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    // An unreadable file yields a marker text instead of an empty array, so a failed read cannot
    // pass as an empty log.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// A clock the test moves by hand, starting 2026-12-12 23:11:08.000 local time.
struct FakeClock {
    qint64 ms = QDateTime(QDate(2026, 12, 12), QTime(23, 11, 8)).toMSecsSinceEpoch();
    SessionLog::Clock clock()
    {
        // The lambda captures this, so the log sees every later change to ms; the FakeClock must
        // outlive any log using it.
        return [this] { return ms; };
    }
};

} // namespace

TEST(LogLineFormat, ShowsPrintableCharactersAndEverythingElseAsHex)
{
    const struct {
        QByteArray bytes;
        QByteArray shown;
    } cases[] = {
        {"PK####", "PK####"},
        {"A\r\nB", "A<0D><0A>B"},
        {QByteArray("\x00\x08\x1B\x7F", 4), "<00><08><1B><7F>"},
        {"<\"x\">", "<3C><22>x<22>>"},
        {"\x80\xE8\xB0", "\xE2\x82\xAC\xC3\xA8\xC2\xB0"}, // € è ° in UTF-8
        {"\x81\x8D\x8F\x90\x9D\xA0\xAD", "<81><8D><8F><90><9D><A0><AD>"},
    };
    // Each case is checked twice, from the raw bytes and from the text decoded as Windows-1252,
    // and both paths must give the same shown form; the cases show '<' and '"' escaped while '>'
    // is kept.
    for (const auto& c : cases) {
        EXPECT_EQ(shownBytes(c.bytes), c.shown) << c.bytes.toHex().constData();
        QByteArray decoded;
        LogLineFormat::appendDecoded(decoded, Windows1252::decode(c.bytes));
        EXPECT_EQ(decoded, c.shown) << c.bytes.toHex().constData();
    }
}

TEST(LogLineFormat, EveryByteComesBackFromItsShownForm)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    // Round trip over all 256 byte values: bytesOf must exactly invert appendBytes, escaped '<'
    // included.
    EXPECT_EQ(LogLineFormat::bytesOf(shownBytes(all)), all);
    EXPECT_EQ(LogLineFormat::hex("PK\r"), QStringLiteral("50 4B 0D"));
}

TEST(LogLineFormat, TimesToTheMillisecondAndMessagesWithTheirBreaksShown)
{
    QByteArray t;
    // 23 h 11 min 8 s and 7 ms counted from midnight; the milliseconds are padded to three digits.
    LogLineFormat::appendTime(t, ((23 * 60 + 11) * 60 + 8) * 1000 + 7);
    EXPECT_EQ(t, "23:11:08.007");
    QByteArray m;
    LogLineFormat::appendMessage(m, QStringLiteral("Porta Com1: è\nriprovare"));
    // Non-ASCII text is written as UTF-8 while the break inside the message becomes <0A>, so one
    // message stays on one log line.
    EXPECT_EQ(m, QByteArray("Porta Com1: \xC3\xA8<0A>riprovare"));
}

TEST(ReceivedLineAssembler, EndsLinesAtCrOrLfWithCrLfAsOneEnd)
{
    const struct {
        QStringList events;
        QList<QByteArray> lines;
        QByteArray partial;
    } cases[] = {
        {{"OK\r\n"}, {"OK"}, ""},
        {{"O", "K\r", "\nNEXT"}, {"OK"}, "NEXT"},
        {{"A\rB\nC\r\n\r\nD"}, {"A", "B", "C", ""}, "D"},
        {{"A\n\nB\r\rC"}, {"A", "", "B", ""}, "C"},
        {{"\r", "\n", "\n"}, {"", ""}, ""},
        {{"X\x01Y\r\n"}, {"X<01>Y"}, ""},
    };
    // Events are fed one call at a time: a CR ending one call and an LF starting the next still
    // count as one end, while two CRs or two LFs in a row give an empty line.
    for (const auto& c : cases) {
        ReceivedLineAssembler assembler;
        QList<QByteArray> lines;
        for (const QString& e : c.events)
            assembler.add(e, [&](const QByteArray& line, ReceivedLineAssembler::End end) {
                EXPECT_EQ(end, ReceivedLineAssembler::End::Line);
                lines.append(line);
            });
        EXPECT_EQ(lines, c.lines) << c.events.join("|").toStdString();
        // takePartial hands back the unfinished text and clears it, so hasPartial is false
        // afterwards.
        EXPECT_EQ(assembler.hasPartial(), !c.partial.isEmpty());
        EXPECT_EQ(assembler.takePartial(), c.partial);
        EXPECT_FALSE(assembler.hasPartial());
    }
}

// A line without end is cut into pieces of kMaxLineBytes received bytes; a
// line of exactly that length is not cut when its end follows.
TEST(ReceivedLineAssembler, CutsALongLineIntoPiecesOfFixedLength)
{
    // Cases are sized from kMax so they keep their meaning whatever the limit is.
    constexpr qsizetype kMax = ReceivedLineAssembler::kMaxLineBytes;
    using End = ReceivedLineAssembler::End;
    const struct {
        const char* name;
        QByteArray bytes;
        qsizetype chunk;
        QList<std::pair<qsizetype, End>> lines; // received bytes and end of each
        qsizetype partial;
    } cases[] = {
        {"exactly full, then its end", QByteArray(kMax, 'a') + "\r", 1000, {{kMax, End::Line}}, 0},
        {"one byte more", QByteArray(kMax + 1, 'a'), 4096, {{kMax, End::Cut}}, 1},
        {"two and a half lines in one receive", QByteArray(kMax * 5 / 2, 'a') + "\n", 1 << 20,
         {{kMax, End::Cut}, {kMax, End::Cut}, {kMax / 2, End::Line}}, 0},
        {"backspaces and high bytes, byte by byte", QByteArray("x\b\xFF").repeated(kMax) + "\r\n", 1,
         {{kMax, End::Cut}, {kMax, End::Cut}, {kMax, End::Line}}, 0},
    };
    for (const auto& c : cases) {
        ReceivedLineAssembler assembler;
        QList<std::pair<qsizetype, End>> lines;
        QByteArray restored;
        // chunk sets how many bytes each add() gets, from a single byte to more than the whole
        // input.
        for (qsizetype at = 0; at < c.bytes.size(); at += c.chunk)
            assembler.add(Windows1252::decode(c.bytes.mid(at, c.chunk)), [&](const QByteArray& shown, End end) {
                // Each shown piece is turned back into bytes, so lengths count received bytes and
                // not the longer hex form of "\b" and 0xFF.
                const QByteArray bytes = LogLineFormat::bytesOf(shown);
                lines.append({bytes.size(), end});
                restored += bytes;
            });
        EXPECT_EQ(lines, c.lines) << c.name;
        const QByteArray partial = LogLineFormat::bytesOf(assembler.takePartial());
        EXPECT_EQ(partial.size(), c.partial) << c.name;
        restored += partial;
        // Line ends belong to no line, so the restored bytes must equal the input with every CR
        // and LF removed.
        QByteArray expected = c.bytes;
        expected.replace("\r", "").replace("\n", "");
        EXPECT_EQ(restored, expected) << c.name;
    }
}

TEST(LogFolder, NamesLogsByTheirStartAndPrunesOldestBeyondAgeThenSize)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDateTime now(QDate(2026, 12, 12), QTime(23, 11, 8));
    EXPECT_EQ(LogFolder::fileName(now), QStringLiteral("2026-12-12_23-11-08.log"));

    auto make = [&](const QString& name, int bytes) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(bytes, 'x'));
    };
    make("2026-09-01_10-00-00.log", 10);   // 102 days old: goes
    make("2026-09-13_23-11-09.log", 10);   // 89.99 days: stays unless too big
    make("2026-11-01_08-00-00.log", 400);
    make("2026-12-01_08-00-00.log", 300);
    make("2026-12-01_08-00-00_2.log", 300);
    make("note.txt", 5000);                // not a log: never counted nor removed

    // With 90 days and 700 bytes: the 102-day log goes by age, leaving 10+400+300+300 = 1010
    // bytes; dropping the oldest, 10 then 400, brings it to 600, within 700. The 5000-byte note is
    // not counted.
    const QStringList removed = LogFolder::prune(dir.path(), now, 90, 700);
    EXPECT_EQ(removed, (QStringList{"2026-09-01_10-00-00.log", "2026-09-13_23-11-09.log", "2026-11-01_08-00-00.log"}));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files, QDir::Name),
              (QStringList{"2026-12-01_08-00-00.log", "2026-12-01_08-00-00_2.log", "note.txt"}));

    // The remaining logs total 600 bytes, equal to the new limit, so nothing goes: a folder
    // exactly at the limit is within it.
    EXPECT_TRUE(LogFolder::prune(dir.path(), now, 90, 600).isEmpty());
    // freshPath skips names already taken: the plain name and _2 exist, so it returns _3.
    EXPECT_EQ(LogFolder::freshPath(dir.path(), QDateTime(QDate(2026, 12, 1), QTime(8, 0))),
              dir.filePath("2026-12-01_08-00-00_3.log"));
}

// Only names the console gives its logs count as logs: anything else in the
// folder is never pruned.
TEST(LogFolder, KnowsItsLogsByTheirNameAlone)
{
    // By these cases a log name is the start time, then an optional _N, then an optional .N that
    // is at least 2 with no leading zero, then a lowercase .log, with ASCII digits only.
    const struct {
        const char16_t* name;
        bool log;
    } cases[] = {
        {u"2026-12-12_23-11-08.log", true},
        {u"2026-12-12_23-11-08_2.log", true},
        {u"2026-12-12_23-11-08_117.log", true},
        {u"2026-12-12_23-11-08.2.log", true},
        {u"2026-12-12_23-11-08_2.15.log", true},
        {u"2026-12-12_23-11-08.1.log", false},
        {u"2026-12-12_23-11-08.02.log", false},
        {u"2026-12-12_23-11-08..log", false},
        {u"2026-12-12_23-11-08.2_2.log", false},
        {u"2026-12-12_23-11-08.x.log", false},
        {u"2026-12-12_23-11-08_.log", false},
        {u"2026-12-12_23-11-08_x.log", false},
        {u"2026-12-12_23-11-08-2.log", false},
        {u"2026-12-12_23-11-08.LOG", false},
        {u"2026-12-12_23-11-08.log.bak", false},
        {u"copia 2026-12-12_23-11-08.log", false},
        {u"2026-12-12 23-11-08.log", false},
        {u"2026-12-12_23-11-8.log", false},
        {u"2026-12-\u0661\u0662_23-11-08.log", false}, // digits, but not ASCII ones
        {u"20261212_231108.log", false},
        {u".log", false},
        {u"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LogFolder::isLogName(QString::fromUtf16(c.name)), c.log) << QString::fromUtf16(c.name).toStdString();
}

TEST(SessionLogOptions, ReadsTheCommandLine)
{
    QString error;
    auto o = SessionLogOptions::fromArguments({"zarno-console"}, &error);
    ASSERT_TRUE(o);
    EXPECT_TRUE(o->enabled);
    // An empty folder here means none was given on the command line.
    EXPECT_TRUE(o->folder.isEmpty());

    o = SessionLogOptions::fromArguments({"zarno-console", "--log-dir", "/tmp/x"}, &error);
    ASSERT_TRUE(o);
    EXPECT_TRUE(o->enabled);
    EXPECT_EQ(o->folder, QStringLiteral("/tmp/x"));

    o = SessionLogOptions::fromArguments({"zarno-console", "--no-log"}, &error);
    ASSERT_TRUE(o);
    EXPECT_FALSE(o->enabled);

    // A missing value, an unknown option and --no-log together with --log-dir are each refused
    // with an error text.
    for (const QStringList& bad : {QStringList{"z", "--log-dir"}, QStringList{"z", "--verbose"},
                                   QStringList{"z", "--no-log", "--log-dir", "/tmp"}}) {
        // error is cleared each time, so a message left by an earlier case cannot satisfy the
        // check.
        error.clear();
        EXPECT_FALSE(SessionLogOptions::fromArguments(bad, &error)) << bad.join(' ').toStdString();
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST(SessionLog, WritesEachEventAsOneTimedLine)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    FakeClock clock;
    SessionLog log(clock.clock());
    // The subfolder does not exist yet; start creates it and names the file after the clock's
    // time.
    ASSERT_TRUE(log.start(dir.filePath("registri")));
    EXPECT_EQ(QFileInfo(log.filePath()).fileName(), QStringLiteral("2026-12-12_23-11-08.log"));

    log.pressBegins({"impostazioni", "Command29", "Leggi orologio"});
    // No port is open here, so the command is recorded as not sent, with the panel and button
    // given by pressBegins.
    log.commandDelivered("PK####", "K####");
    log.pressEnds();
    clock.ms += 15;
    // Received text arrives over three calls: the CR and the following LF end one line, and PARZ
    // stays pending.
    log.received(QStringLiteral("OR"));
    log.received(QStringLiteral("A 23:11\r"));
    log.received(QStringLiteral("\nPARZ"));
    clock.ms += 100;
    log.silenceElapsed(); // too early: still waits
    clock.ms += 100;
    // 200 ms after PARZ arrived the pending text is written as a line, stamped with the time it
    // was received (.015), not the time it was written.
    log.silenceElapsed();
    log.boxShown("Avviso", {}, "Testo\nsu due righe");
    log.uploadBlock(4, 7, "G3*****\r\r", true);
    log.finish();

    const QByteArray expected = "23:11:08.000 Data: 2026-12-12\n"
                                "23:11:08.000 Sessione iniziata\n"
                                "23:11:08.000 Registro: "
        + QDir::toNativeSeparators(log.filePath()).toUtf8()
        + "\n"
          // No port: nothing is written, and the line says so.
          "23:11:08.000 \xE2\x86\x92 \"PK####\" non inviato: porta chiusa; pannello impostazioni, pulsante Command29 \"Leggi orologio\"; "
          "SMS \"K####\"\n"
          "23:11:08.015 \xE2\x86\x90 ORA 23:11\n"
          "23:11:08.015 \xE2\x86\x90 PARZ\n"
          "23:11:08.215 Avviso: Testo<0A>su due righe\n"
          "23:11:08.215 \xE2\x86\x92 \"G3*****<0D><0D>\" invio dati al server, blocco 4 di 7\n"
          "23:11:08.215 Sessione terminata\n";
    EXPECT_EQ(readAll(log.filePath()).toStdString(), expected.toStdString());

    // The transcript holds the same lines, the bytes of sent and received ones marked.
    const SessionTranscript& t = log.transcript();
    // Nine lines: three header lines, the sent command, two received lines, the box, the upload
    // block and the end; index 3 is the sent line and 4 the first received one.
    ASSERT_EQ(t.size(), 9);
    EXPECT_EQ(t.kind(3), SessionTranscript::Kind::Sent);
    // bytesFrom and bytesSize locate the shown bytes inside the whole line, leaving out the time
    // and the quotes.
    EXPECT_EQ(t.line(3).sliced(t.bytesFrom(3), t.bytesSize(3)), "PK####");
    EXPECT_EQ(t.kind(4), SessionTranscript::Kind::Received);
    EXPECT_EQ(t.line(4).sliced(t.bytesFrom(4), t.bytesSize(4)), "ORA 23:11");
    // The search ignores case: "parz" finds PARZ at index 5.
    EXPECT_EQ(t.find(u"parz", 0), 5);
    // Started at 5, nothing matches from there to the end, yet both calls return 3, the sent line
    // before the starting point.
    EXPECT_EQ(t.find(u"pk##", 5), 3);
    EXPECT_EQ(t.find(u"pk##", 5, false), 3);
    EXPECT_EQ(t.find(u"nowhere", 0), -1);
}

TEST(SessionTranscript, StaysBoundedInBytesDroppingItsOldestLinesInBlocks)
{
    // Long lines and empty ones alike: the bound is in bytes, not in lines.
    for (const qsizetype length : {100, 0}) {
        SessionTranscript t;
        const QByteArray line(length, 'x');
        // The line count grows from kMaxBytes, so either length appends far more text than the
        // bound allows.
        const qsizetype total = 3 * SessionTranscript::kMaxBytes / (length + 24);
        for (qsizetype i = 0; i < total; ++i)
            t.append(line + QByteArray::number(i), SessionTranscript::Kind::Received, 0, length);
        EXPECT_LE(t.bytes(), SessionTranscript::kMaxBytes) << length;
        EXPECT_GT(t.dropped(), 0u) << length;
        // Dropped plus kept equals all appended, so lines leave only by being dropped.
        EXPECT_EQ(qsizetype(t.dropped()) + t.size(), total);
        // The newest lines are all there, in order.
        EXPECT_EQ(t.line(t.size() - 1), line + QByteArray::number(total - 1));
        // The first kept line has the index equal to dropped, so the drops took the oldest lines
        // and no others.
        EXPECT_EQ(t.line(0), line + QByteArray::number(qsizetype(t.dropped())));
    }
}

TEST(SessionLog, LinesReachTheFileOnlyWhenFlushedOrAfterTheInterval)
{
    QTemporaryDir dir;
    FakeClock clock;
    SessionLog log(clock.clock());
    ASSERT_TRUE(log.start(dir.path()));
    // flush writes the header lines first, so before is the size without the box line.
    log.flush();
    const qsizetype before = readAll(log.filePath()).size();
    log.boxShown("Messaggio", {}, "uno");
    // Written within a generous bound, by the writer's own timer.
    bool written = false;
    // Nothing in this loop flushes or processes events; it only rereads the file every 10 ms for
    // up to about 3 s.
    for (int i = 0; i < 300 && !written; ++i) {
        QThread::msleep(10);
        written = readAll(log.filePath()).size() > before;
    }
    EXPECT_TRUE(written);
}

TEST(SessionLog, AFolderThatCannotBeMadeIsToldOnceAndTheTranscriptGoesOn)
{
    QTemporaryDir dir;
    // A regular file named "file" makes any path under it impossible as a folder.
    QFile blocker(dir.filePath("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString folder = dir.filePath("file/registri");

    FakeClock clock;
    SessionLog log(clock.clock());
    QSignalSpy told(&log, &SessionLog::unavailable);
    EXPECT_FALSE(log.start(folder));
    ASSERT_EQ(told.size(), 1);
    const QString text = told[0][0].toString();
    EXPECT_TRUE(text.contains(QDir::toNativeSeparators(folder))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("non è una cartella"))) << text.toStdString();
    EXPECT_FALSE(log.writing());

    // After the failure the log still records into the transcript, emits no second signal and
    // never creates the folder.
    log.commandDelivered("PK####", "K####");
    log.finish();
    EXPECT_EQ(told.size(), 1);
    EXPECT_TRUE(log.transcript().find(u"PK####", 0) >= 0);
    EXPECT_FALSE(QFileInfo::exists(folder));
}

// A file that may grow only a few kilobytes more stands for a disk that fills
// during the session: the write fails as on a full disk.
TEST(SessionLog, ADiskThatFillsIsToldOnceAndTheSessionGoesOnWithoutTheFile)
{
    QTemporaryDir dir;
    FakeClock clock;
    SessionLog log(clock.clock());
    QSignalSpy told(&log, &SessionLog::unavailable);
    ASSERT_TRUE(log.start(dir.path()));
    log.flush();

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Ignoring SIGXFSZ makes a write past RLIMIT_FSIZE fail with an error instead of ending the
    // test process.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit is lowered, to the current file size plus 4096 bytes; the hard limit
    // stays, so the saved value can be restored.
    const rlimit small{rlim_t(QFileInfo(log.filePath()).size() + 4096), saved.rlim_max};
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // 200 commands need more than the 4096 bytes of room left.
    for (int i = 0; i < 200; ++i)
        log.commandDelivered("PK####", "K####");
    log.flush();
    // Limit and handler are restored before the assertions, so a failing check cannot leave the
    // process limited.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    // The signal may already have come during flush or may arrive later through the event loop, so
    // the spy waits up to 2 s only when it has not seen it yet.
    ASSERT_TRUE(told.size() == 1 || told.wait(2000));
    // The file ends with a whole line.
    EXPECT_TRUE(readAll(log.filePath()).endsWith("SMS \"K####\"\n"));
    const QString text = told[0][0].toString();
    EXPECT_TRUE(text.contains(QDir::toNativeSeparators(dir.path()))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("La console continua senza registro"))) << text.toStdString();
    EXPECT_FALSE(log.writing());

    // The session goes on: the transcript keeps recording, the file takes no
    // more and nothing is told twice.
    const qint64 sizeAfterFailure = QFileInfo(log.filePath()).size();
    log.commandDelivered("PL####", "L####");
    log.finish();
    // Pending events are processed so that any queued second signal would be counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(told.size(), 1);
    EXPECT_TRUE(log.transcript().find(u"PL####", 0) >= 0);
    EXPECT_EQ(QFileInfo(log.filePath()).size(), sizeAfterFailure);
}

namespace {

// A log on a fake clock in a temporary folder, fed received text.
struct LogFixture {
    QTemporaryDir dir;
    FakeClock clock;
    // Declared after clock, so clock is built first and the lambda passed to the log points at a
    // live object; the member order matters.
    SessionLog log{clock.clock()};

    explicit LogFixture(SessionLog::Limits limits = {})
    {
        // Limits are set before start, so they apply from the first file.
        log.setLimits(limits);
        EXPECT_TRUE(log.start(dir.filePath("registri")));
    }
    void receive(const QByteArray& bytes, qsizetype chunk = 4096)
    {
        for (qsizetype at = 0; at < bytes.size(); at += chunk)
            log.received(Windows1252::decode(bytes.mid(at, chunk)));
    }
    // The received lines of the file (time and arrow taken off).
    QList<QByteArray> receivedLines(const QByteArray& text) const
    {
        QList<QByteArray> lines;
        for (const QByteArray& line : text.split('\n'))
            if (line.mid(13).startsWith("\xE2\x86\x90 "))
                lines.append(line.mid(13 + 4));
        return lines;
    }
};

} // namespace

TEST(SessionLog, ARunOfEmptyLinesIsOneLineThatCountsThem)
{
    const struct {
        const char* name;
        QByteArray bytes;
        QList<QByteArray> lines;
    } cases[] = {
        {"one empty line stays as it is", "A\r\rB\r", {"A", "", "B"}},
        {"bare CRs", QByteArray(100000, '\r'), {"<riga vuota \xC3\x97" "100000>"}},
        {"CR LF pairs, split anyhow", "OK\r\n" + QByteArray("\r\n").repeated(5000) + "FINE\r\n",
         {"OK", "<riga vuota \xC3\x97" "5000>", "FINE"}},
        {"LFs, then a partial line", QByteArray(7, '\n') + "PARZ", {"<riga vuota \xC3\x97" "7>", "PARZ"}},
    };
    for (const auto& c : cases) {
        // Chunks of 1, 3 and 4096 show runs are counted the same however the bytes are split, CR
        // and LF apart included.
        for (const qsizetype chunk : {qsizetype(1), qsizetype(3), qsizetype(4096)}) {
            LogFixture f;
            f.receive(c.bytes, chunk);
            f.log.finish();
            const QByteArray text = readAll(f.log.filePath());
            EXPECT_EQ(f.receivedLines(text), c.lines) << c.name << ", chunks of " << chunk;
            // The received content rebuilt from the file equals what asLogged makes of the input,
            // so folding empty lines into a count loses nothing.
            EXPECT_EQ(received_from_log::restore(text), received_from_log::asLogged(c.bytes)) << c.name;
        }
    }
}

// A run is written at least once a second while it lasts, and at once when
// anything else is recorded.
TEST(SessionLog, ALongRunIsWrittenEverySecondAndBeforeOtherLines)
{
    LogFixture f;
    // 25 receives of 10 CRs, 100 ms apart: each second of clock holds 10 receives, so the run is
    // written as 100, 100, then the last 50 when the box line comes.
    for (int i = 0; i < 25; ++i) {
        f.receive(QByteArray(10, '\r'));
        f.clock.ms += 100;
    }
    f.log.boxShown("Avviso", {}, "x");
    f.log.finish();
    const QByteArray text = readAll(f.log.filePath());
    EXPECT_EQ(f.receivedLines(text), (QList<QByteArray>{"<riga vuota \xC3\x97" "100>", "<riga vuota \xC3\x97" "100>",
                                                         "<riga vuota \xC3\x97" "50>"}))
        << text.constData();
    // The pending run of 50 is written before the box line.
    EXPECT_LT(text.indexOf("50>"), text.indexOf("Avviso"));
}

TEST(SessionLog, ALineWithoutEndIsCutWithTheMarkAndNothingIsLost)
{
    LogFixture f;
    QByteArray bytes;
    // Appends "x", a backspace, the index in digits and one byte cycling through all 256 values,
    // until past 3 MB.
    for (int i = 0; bytes.size() < 3 * 1000 * 1000; ++i)
        bytes += "x\b" + QByteArray::number(i) + char(i & 0xFF);
    // CR and LF from the cycling byte are replaced, so the input has no line end and every full
    // piece is a cut.
    bytes.replace('\r', 'r').replace('\n', 'n');
    f.receive(bytes);
    f.log.finish();
    const QByteArray text = readAll(f.log.filePath());
    const QList<QByteArray> lines = f.receivedLines(text);
    // One line per 4096 bytes rounded up: full pieces of 4096, the last holding the rest.
    ASSERT_EQ(lines.size(), (bytes.size() + 4095) / 4096);
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        ASSERT_TRUE(lines[i].endsWith(LogLineFormat::kCutMark)) << i;
        // With kCutMark removed, each cut piece holds exactly 4096 received bytes.
        EXPECT_EQ(LogLineFormat::bytesOf(lines[i].chopped(qsizetype(strlen(LogLineFormat::kCutMark)))).size(), 4096);
    }
    // The last piece is written at finish, without the mark.
    EXPECT_FALSE(lines.back().endsWith(LogLineFormat::kCutMark));
    EXPECT_EQ(received_from_log::restore(text), received_from_log::asLogged(bytes));
    // The transcript keeps its bound too.
    EXPECT_LE(f.log.transcript().bytes(), SessionTranscript::kMaxBytes);
}

// Past the file limit the session goes on in numbered files; the folder's
// limit removes the oldest logs first, never the file being written.
TEST(SessionLog, GoesOnInNumberedFilesAndTheFolderLimitSparesTheNewest)
{
    const struct {
        const char* name;
        qint64 folderBytes;
        bool olderGoes;
        bool firstStays;
    } cases[] = {
        {"room for all", 1000 * 1000, false, true},
        {"room for a few files: the older log, then this session's first go", 9000, true, false},
        {"room for less than one file", 100, true, false},
    };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        const QString folder = dir.filePath("registri");
        QDir().mkpath(folder);
        const QString older = folder + "/2026-12-11_08-00-00.log";
        QFile o(older);
        ASSERT_TRUE(o.open(QIODevice::WriteOnly));
        o.write(QByteArray(3000, 'x'));
        o.close();

        FakeClock clock;
        SessionLog log(clock.clock());
        // 2000 is the per-file size that the file checks below allow for; the folder room comes
        // from the case.
        log.setLimits({2000, c.folderBytes, 90});
        ASSERT_TRUE(log.start(folder));
        const QString first = log.filePath();
        QByteArray bytes;
        for (int i = 0; i < 1000; ++i)
            bytes += "RIGA " + QByteArray::number(i) + "\r\n";
        // 1000 lines of "RIGA n" with CR LF, fed 100 bytes at a time, so some lines are split
        // across calls.
        for (qsizetype at = 0; at < bytes.size(); at += 100)
            log.received(Windows1252::decode(bytes.mid(at, 100)));
        log.finish();

        const QString newest = log.filePath();
        EXPECT_TRUE(newest.endsWith(".log")) << c.name;
        EXPECT_NE(newest, first) << c.name;
        EXPECT_TRUE(QFileInfo::exists(newest)) << c.name;
        // With 9000 or 100 bytes of folder room the 3000-byte older log goes, then this session's
        // first file, while the file being written is kept.
        EXPECT_EQ(QFileInfo::exists(older), !c.olderGoes) << c.name;
        EXPECT_EQ(QFileInfo::exists(first), c.firstStays) << c.name;
        if (c.firstStays) {
            // Each file within the limit but for its last line; together they
            // hold every received byte in order.
            const QList<QString> files = received_from_log::sessionFiles(first);
            ASSERT_GT(files.size(), 10) << c.name;
            EXPECT_EQ(files.back(), newest);
            // Continuation files put .2, and on, after the first file's base name.
            EXPECT_EQ(QFileInfo(files[1]).fileName(), QFileInfo(first).completeBaseName() + ".2.log");
            for (const QString& file : files) {
                const QByteArray text = readAll(file);
                // A file may pass 2000 bytes by its last line; 200 is the margin allowed for it.
                EXPECT_LE(text.size(), 2000 + 200) << file.toStdString();
                EXPECT_TRUE(text.endsWith('\n')) << file.toStdString();
                // Each file opens with the Data line, so every file carries its date.
                EXPECT_TRUE(text.left(text.indexOf('\n')).contains(" Data: 2026-12-12")) << file.toStdString();
            }
            // The files point at each other: the first names its continuation, and the
            // continuation names the file it follows.
            EXPECT_TRUE(readAll(files[0]).contains("Registro continua in: " + QDir::toNativeSeparators(files[1]).toUtf8()));
            EXPECT_TRUE(readAll(files[1]).contains("(seguito di " + QFileInfo(first).fileName().toUtf8() + ")"));
            // Read across every file of the session, the received bytes come back whole and in
            // order.
            EXPECT_EQ(received_from_log::restore(received_from_log::readSession(first)),
                      received_from_log::asLogged(bytes));
        }
    }
}

// Session logs hold phone numbers and the controller's answers: the folder
// and the files are for their owner alone, whatever the umask.
TEST(SessionLog, FolderAndFilesAreForTheirOwnerAlone)
{
    enum Folder { Missing, OpenWithLogs, OpenWithoutLogs };
    const struct {
        mode_t umask;
        Folder folder;
        unsigned folderMode;
    } cases[] = {
        {022, Missing, 0700},
        {000, Missing, 0700},
        {077, Missing, 0700},
        {000, OpenWithLogs, 0700},
        // Another folder given with --log-dir is not the console's to close.
        {022, OpenWithoutLogs, 0755},
    };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        const QString folder = dir.filePath("a/registri");
        // Folders that exist beforehand are set to 0777 when they hold a log and to 0755 when they
        // do not.
        if (c.folder != Missing) {
            ASSERT_TRUE(QDir().mkpath(folder));
            ::chmod(QFile::encodeName(folder).constData(), c.folder == OpenWithLogs ? 0777 : 0755);
        }
        if (c.folder == OpenWithLogs) {
            QFile old(folder + "/2026-12-11_08-00-00.log");
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        }
        // The umask applies only while the session runs and is restored before the assertion, so a
        // failure cannot leave it changed.
        const mode_t saved = ::umask(c.umask);
        FakeClock clock;
        SessionLog log(clock.clock());
        log.setLimits({300, 1000 * 1000, 90});
        const bool started = log.start(folder);
        const QString first = log.filePath();
        // 2000 bytes against a 300-byte file limit force a second file, whose mode is checked too.
        log.received(QString(2000, QLatin1Char('x')) + "\r"); // on to a second file
        log.finish();
        ::umask(saved);
        ASSERT_TRUE(started);

        struct stat st{};
        ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &st), 0);
        // A folder the log made, or an open folder holding logs, ends at 0700 whatever the umask;
        // an open folder without logs keeps 0755.
        EXPECT_EQ(st.st_mode & 0777, c.folderMode) << "umask " << std::oct << c.umask << ", folder " << c.folder;
        const QStringList files = received_from_log::sessionFiles(first);
        ASSERT_GE(files.size(), 2);
        for (const QString& name : files) {
            ASSERT_EQ(::stat(QFile::encodeName(name).constData(), &st), 0);
            // Every file of the session, the first and each continuation, is 0600.
            EXPECT_EQ(st.st_mode & 0777, 0600u) << name.toStdString() << " umask " << std::oct << c.umask;
        }
    }
}
