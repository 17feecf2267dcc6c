/*
 * Sends a planned batch: the entries are grouped into one queue per device, or per port when no
 * device is known, in the order of each queue's first row. Every queue's port is taken with a
 * PortHold before any sending, and a refused port either stops the whole batch or, with keepGoing,
 * drops that queue. Up to `jobs` worker threads each take the next queue and send its rows one
 * after another, waiting for a controller swap between rows. The main thread keeps an event loop
 * running for the stop signals. The report is shared between the threads under reportMutex and
 * rewritten after each step, and a shared failed flag stops the other queues unless keepGoing is
 * set.
 */
#include "cli/BatchRun.h"

#include "cli/ProgressBoard.h"
#include "cli/PortHold.h"
#include "cli/PortOpening.h"
#include "cli/JobRun.h"
#include "cli/StopSignals.h"
#include "core/SignalPipe.h"
#include "stationbook/StationRegister.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QDeadlineTimer>
#include <QMutex>
#include <QThread>

#include <atomic>
#include <poll.h>
#include <unistd.h>

namespace {

// The queue of one device: its entries in file order.
struct Queue {
    QString port;
    QString device;
    // Pointers into the caller's entries vector, which must not change size while the run lasts.
    QList<BatchRun::Entry*> entries;
    std::shared_ptr<PortHold> hold; // the port taken from before the first byte
    QString refused;                // why it could not be taken
};

} // namespace

// The state the worker threads share: the report and its mutex, the terminal prompt lock, and the
// failed and notice flags.
class BatchRun::Impl {
public:
    Impl(SendReport& r, StopSignals& s, const Options& o, ProgressBoard& b) : report(r), stop(s), options(o), board(b) {}

    enum class Swap { Done, Stopped, TimedOut };
    // Waits until the next controller is on `queue`'s line: the adapter gone
    // and back (always), or Enter on the terminal (one port asks at a time).
    // With --wait-device it says what it waits for and gives up after the
    // wait's limit.
    Swap waitForSwap(const Queue& queue, const QString& station)
    {
        // The name the installer gave (a stable by-id link goes with its adapter).
        const QString path = queue.port;
        board.state(queue.port, QStringLiteral("collegare la centralina di \"%1\"%2").arg(station,
                    options.waitDevice ? QStringLiteral(" (scollegare e ricollegare l'adattatore)")
                                       : QStringLiteral(" e premere Invio")));
        // Held only in Enter mode, so that only one port prompts on the terminal at a time; it is
        // released when the function returns.
        std::unique_ptr<QMutexLocker<QMutex>> asking;
        // Starts before the waiting, and is checked only with --wait-device.
        const QDeadlineTimer limit(options.waitTimeoutMs);
        if (options.waitDevice)
            board.message(QStringLiteral("Porta %1: in attesa che l'adattatore sia scollegato e ricollegato con la "
                                         "centralina della stazione \"%2\" (al massimo %3 s).")
                              .arg(queue.port, station)
                              .arg(options.waitTimeoutMs / 1000));
        if (!options.waitDevice) {
            asking = std::make_unique<QMutexLocker<QMutex>>(&prompting);
            board.message(QStringLiteral("Porta %1: collegare la centralina della stazione \"%2\" e premere Invio "
                                         "(o scollegare e ricollegare l'adattatore).")
                              .arg(queue.port, station));
        }
        // A path already missing counts as gone, so its return alone completes the swap.
        bool gone = !QFileInfo::exists(path);
        for (;;) {
            if (stop.stopAsked())
                return Swap::Stopped;
            // For example, present, then missing, then present: the second pass sets gone, and the
            // third returns Done.
            const bool present = QFileInfo::exists(path);
            if (gone && present)
                return Swap::Done;
            gone = gone || !present;
            if (options.waitDevice) {
                if (limit.hasExpired())
                    return Swap::TimedOut;
                // The pause between checks of the path with --wait-device, 200 ms, since nothing
                // else blocks in that mode.
                QThread::msleep(200);
                continue;
            }
            pollfd input{STDIN_FILENO, POLLIN, 0};
            // The 200 ms poll timeout also paces the loop, so the path is checked again between
            // keystrokes.
            if (::poll(&input, 1, 200) > 0) {
                char buffer[256];
                const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
                // The end of the input takes nothing more: stop rather than guess.
                if (got <= 0)
                    return Swap::Stopped;
                // Any newline in the bytes read confirms the swap; other input is dropped.
                if (memchr(buffer, '\n', size_t(got)))
                    return Swap::Done;
            }
        }
    }

    void runQueue(const Queue& queue)
    {
        // Each thread its own connection to the register.
        std::unique_ptr<StationRegister> book;
        if (!options.book.isEmpty()) {
            book = std::make_unique<StationRegister>(options.book, options.bookLocal);
            // Given the pipe signalled by arrived stop signals.
            book->setStop(SignalPipe::arrived());
            // A register that cannot be opened is reported and dropped; the queue sends without
            // it.
            if (!book->open()) {
                board.message(book->error());
                book.reset();
            } else if (const QString notice = book->takeNotice(); !notice.isEmpty() && !noticeSaid.exchange(true)) {
                board.message(notice);
            }
        }
        bool first = true;
        for (Entry* entry : queue.entries) {
            // failed is shared across queues: a failure on one port stops the others at their next
            // row unless keepGoing is set.
            if (stop.stopAsked() || (failed.load() && !options.keepGoing))
                break;
            const QString name = stationName(entry->station);
            // The first row sends to the controller already on the line, without a swap.
            if (!first) {
                const Swap swap = waitForSwap(queue, name);
                if (swap == Swap::Stopped)
                    break;
                if (swap == Swap::TimedOut) {
                    // Never sent to the controller still on the line: this
                    // row waits for another run, the batch goes on.
                    const QMutexLocker lock(&reportMutex);
                    SendReport::Entry& skipped = report.stations[entry->station];
                    skipped.record.outcome = SendRecord::Outcome::Skipped;
                    // neverSent marks that this station was never sent at all.
                    skipped.neverSent = true;
                    skipped.message = QStringLiteral("saltata: l'adattatore non è stato scollegato e ricollegato entro "
                                                     "%1 s per cambiare la centralina")
                                          .arg(options.waitTimeoutMs / 1000);
                    writeReport();
                    board.message(SendReport::summary(skipped));
                    // first stays false, so the following row waits for its own swap.
                    continue;
                }
            }
            first = false;
            SendReport::Entry done;
            {
                const QMutexLocker lock(&reportMutex);
                // Copied under the lock; the run works on the copy, which replaces the report
                // entry at the end.
                done = report.stations.at(entry->station);
            }
            JobRun run;
            run.port = entry->port;
            run.settings = options.settings;
            run.logFolder = options.logFolder;
            run.stopSignals = &stop;
            if (queue.hold) {
                // The hold lets go of the port just before JobRun opens it and learns of the
                // handover after; queue is captured by reference and outlives the thread.
                run.beforeOpen = [&queue] { queue.hold->handOver(); };
                run.afterOpen = [&queue] { queue.hold->handedOver(); };
            }
            run.progress = [this, &queue, name](int number, int total, const SendJob::Record& record) {
                board.command(queue.port, name, number, total, record.caption);
            };
            // Each step in the report and the register as it happens: a
            // batch cut by a kill leaves what went, "interrotta".
            bool recordFailed = false;
            run.recorded = [&](const SendRecord& record) {
                {
                    const QMutexLocker lock(&reportMutex);
                    report.stations[entry->station].record = record;
                    writeReport();
                }
                if (!book)
                    return;
                SendRecord step = record;
                if (!book->record(step) && !recordFailed) {
                    recordFailed = true;
                    board.message(book->error());
                }
                if (const QString notice = book->takeNotice(); !notice.isEmpty() && !noticeSaid.exchange(true))
                    board.message(notice);
            };
            // A fresh job is built from the profile and the row's cells at the row's turn.
            const std::unique_ptr<SendJob> sender = entry->sender();
            run.run(done, *sender);
            // Held again until the queue's next row (the same adapter, or
            // none: a swapped one is the next row's to open).
            if (queue.hold && entry != queue.entries.last())
                queue.hold->takeBack();
            board.state(queue.port, QStringLiteral("\"%1\": %2").arg(name, SendRecord::word(done.state())));
            {
                const QMutexLocker lock(&reportMutex);
                // The finished entry replaces whatever recorded() wrote along the way.
                report.stations[entry->station] = done;
                writeReport();
                board.message(SendReport::summary(done));
            }
            // Any state other than Done sets the shared failed flag.
            if (done.state() != SendReport::State::Done)
                failed.store(true);
        }
        // The rows not reached say why.
        {
            const QMutexLocker lock(&reportMutex);
            for (Entry* entry : queue.entries) {
                SendReport::Entry& station = report.stations[entry->station];
                // Rows already sent, skipped, or carrying a message keep what they have.
                if (station.state() != SendReport::State::NotSent || !station.message.isEmpty())
                    continue;
                station.message = stop.stopAsked()
                                      ? QStringLiteral("non inviata: il lotto è stato fermato prima")
                                      : QStringLiteral("non inviata: una stazione precedente non è riuscita "
                                                       "(--keep-going per proseguire)");
            }
        }
        board.state(queue.port, QStringLiteral("finito"));
    }

    QString stationName(int index)
    {
        const QMutexLocker lock(&reportMutex);
        return report.stations.at(index).name();
    }

    // Called with reportMutex held, so the threads never write the file at the same time.
    void writeReport()
    {
        if (options.reportFile.isEmpty())
            return;
        // Ended is refreshed at every write, so a partial report shows how far the batch got.
        report.ended = QDateTime::currentDateTime();
        if (const QString why = report.write(options.reportFile); !why.isEmpty())
            board.message(QStringLiteral("Il resoconto non è stato scritto in \"%1\": %2").arg(options.reportFile, why));
    }

    SendReport& report;
    StopSignals& stop;
    const Options& options;
    ProgressBoard& board;
    // Guards the report and its file, shared by the worker threads and the last words.
    QMutex reportMutex;
    QMutex prompting;
    // Set by any queue's failed station, and read by all of them.
    std::atomic<bool> failed{false};
    std::atomic<bool> noticeSaid{false};
};

BatchRun::BatchRun(SendReport& report, StopSignals& stop, Options options)
    : report_(report), stop_(stop), options_(std::move(options))
{
}

void BatchRun::run(std::vector<Entry>& entries)
{
    // One queue per device, in the order of their first row.
    QList<Queue> queues;
    for (Entry& entry : entries) {
        // Rows with the same device share one queue even when their port strings differ.
        const QString key = entry.device.isEmpty() ? entry.port : entry.device;
        auto found = std::find_if(queues.begin(), queues.end(), [&](const Queue& q) {
            return (q.device.isEmpty() ? q.port : q.device) == key;
        });
        if (found == queues.end()) {
            queues.append({entry.port, entry.device, {}, {}, {}});
            found = queues.end() - 1;
        }
        found->entries.append(&entry);
    }
    QStringList ports;
    for (const Queue& queue : std::as_const(queues))
        ports.append(queue.port);
    ProgressBoard board(ports, options_.terminal);
    Impl impl(report_, stop_, options_, board);
    // Asked twice to stop: the report as it stands (the stations in flight
    // "interrotta"), and no lock file of this batch left behind.
    stop_.setLastWords([&] {
        const QMutexLocker lock(&impl.reportMutex);
        impl.writeReport();
        QStringList held;
        for (const Queue& queue : std::as_const(queues))
            held << queue.port << queue.device;
        PortOpening::dropLocks(held);
    });

    // Every port taken before the first byte of any: a port another program
    // holds stops the batch before anything goes (with --keep-going, its
    // rows alone).
    bool anyRefused = false;
    for (Queue& queue : queues) {
        // Taken on the device when one is known, otherwise on the port as given.
        queue.hold = std::make_shared<PortHold>(queue.device.isEmpty() ? queue.port : queue.device);
        if (!queue.hold->take(&queue.refused)) {
            queue.hold.reset();
            anyRefused = true;
        }
    }
    if (anyRefused) {
        const QMutexLocker lock(&impl.reportMutex);
        QString first;
        for (const Queue& queue : std::as_const(queues)) {
            if (queue.refused.isEmpty())
                continue;
            for (Entry* entry : queue.entries) {
                SendReport::Entry& station = report_.stations[entry->station];
                station.portUnavailable = true;
                station.record.outcome = SendRecord::Outcome::Failed;
                station.message = QStringLiteral("non inviata: porta %1: %2").arg(queue.port, queue.refused);
                board.message(QStringLiteral("Riga %1, stazione \"%2\", porta %3: %4.")
                                  .arg(station.line)
                                  .arg(station.name(), queue.port, queue.refused));
                if (first.isEmpty())
                    first = QStringLiteral("la porta %1 (riga %2) non è disponibile").arg(queue.port).arg(station.line);
            }
        }
        // Without keepGoing no queue runs: the free ports are released, and their stations say why
        // they were not sent.
        if (!options_.keepGoing) {
            for (Queue& queue : queues) {
                if (!queue.refused.isEmpty())
                    continue;
                for (Entry* entry : queue.entries)
                    report_.stations[entry->station].message =
                        QStringLiteral("non inviata: il lotto non è partito perché %1 (--keep-going per inviare le "
                                       "altre)").arg(first);
                queue.hold.reset();
            }
            board.message(QStringLiteral("Nessuna stazione del lotto è stata inviata: %1.").arg(first));
            impl.writeReport();
            // Cleared before returning, because the last words capture locals of this function.
            stop_.setLastWords({});
            return;
        }
        // Their stations were already marked Failed above; only the remaining queues run.
        queues.removeIf([](const Queue& queue) { return !queue.refused.isEmpty(); });
    }

    // For example, --jobs 2 with 5 queues gives 2 threads; without --jobs, 5 threads; never more
    // threads than queues.
    const int jobs = options_.jobs > 0 ? std::min(options_.jobs, int(queues.size())) : int(queues.size());
    QMutex taking;
    int next = 0;
    QList<QThread*> threads;
    QEventLoop loop;
    int running = 0;
    for (int j = 0; j < jobs; ++j) {
        // Each thread takes the next queue index under `taking` until none are left, so a queue is
        // run by exactly one thread.
        QThread* thread = QThread::create([&] {
            for (;;) {
                int mine = 0;
                {
                    const QMutexLocker lock(&taking);
                    if (next >= queues.size())
                        return;
                    mine = next++;
                }
                impl.runQueue(queues.at(mine));
            }
        });
        // The finished signal reaches the loop's thread; the last thread to finish quits the loop.
        QObject::connect(thread, &QThread::finished, &loop, [&] {
            if (--running == 0)
                loop.quit();
        });
        threads.append(thread);
    }
    // Set before any thread starts, so an early finish cannot count down from zero.
    running = int(threads.size());
    for (QThread* thread : std::as_const(threads))
        thread->start();
    // The main thread keeps its event loop: the stop signals arrive through it.
    if (running > 0)
        loop.exec();
    // The lambdas capture locals by reference, so every thread is waited for before deleting it
    // and before returning.
    for (QThread* thread : std::as_const(threads)) {
        thread->wait();
        delete thread;
    }
    // Cleared before the locals the last words capture go out of scope.
    stop_.setLastWords({});
    {
        const QMutexLocker lock(&impl.reportMutex);
        // A final write, so the report's ended time covers the whole run.
        impl.writeReport();
    }
}
