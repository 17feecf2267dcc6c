// The session log fed arbitrary received chunks, into a file in a temporary
// folder with a small file limit: whatever arrives, every received byte comes
// back from the session's files in order (each line end as one), no line of
// the log is longer than a cut piece, and the transcript keeps its bound.
#include "FuzzInput.h"

#include "sessionlog/LogLineFormat.h"
#include "sessionlog/ReceivedLineAssembler.h"
#include "sessionlog/SessionLog.h"
#include "core/Windows1252.h"
#include "../support/ReceivedFromLog.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>

#include <memory>

namespace {

// Time, arrow, four shown bytes for each received one, the cut mark.
constexpr qsizetype kLongestLine = 13 + 4 + 4 * ReceivedLineAssembler::kMaxLineBytes + 16;

QTemporaryDir& folder()
{
    static int argc = 1;
    static char name[] = "fuzz_session_log";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static QTemporaryDir dir;
    return dir;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QTemporaryDir& dir = folder();
    FUZZ_CHECK(dir.isValid(), "no temporary folder");
    QDir(dir.path()).removeRecursively();
    QDir().mkpath(dir.path());

    FuzzInput input(data, size);
    qint64 ms = QDateTime(QDate(2026, 12, 12), QTime(23, 11, 8)).toMSecsSinceEpoch();
    QByteArray received;
    QString first;
    {
        SessionLog log([&ms] { return ms; });
        // A small file limit, so that the session goes on in numbered files.
        log.setLimits({qint64(2048) << (input.byte() % 8), qint64(1) << 40, 90});
        FUZZ_CHECK(log.start(dir.path()), "the log did not start");
        first = log.filePath();
        while (!input.empty()) {
            // A chunk, how many times it comes, and the time that passes.
            const QByteArray chunk = QByteArray::fromStdString(input.text());
            const int times = 1 + input.byte();
            ms += input.byte() * 10;
            for (int i = 0; i < times; ++i) {
                log.received(Windows1252::decode(chunk));
                received += chunk;
            }
            FUZZ_CHECK(log.transcript().bytes() <= SessionTranscript::kMaxBytes, "the transcript outgrew its bound");
        }
        log.finish();
    }

    const QByteArray logged = received_from_log::readSession(first);
    for (qsizetype at = 0, end = 0; at < logged.size(); at = end + 1) {
        end = logged.indexOf('\n', at);
        FUZZ_CHECK(end >= 0, "the log ends with a torn line");
        FUZZ_CHECK(end - at <= kLongestLine, "a line of the log is longer than a cut piece");
    }
    FUZZ_CHECK(received_from_log::restore(logged) == received_from_log::asLogged(received),
               "the received bytes do not come back from the log");
    return 0;
}
