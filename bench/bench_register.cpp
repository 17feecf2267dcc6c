// The station register at the size of a team's fleet: ten thousand stations
// with twenty sends each. What "Stazioni..." reads to open (the last send of
// every station, with the book's ten thousand entries), what `zarno-cli
// stations` takes from its spawn, the differences of a whole profile against
// one station, and thirty writers at once against SQLite and PostgreSQL.
// Usage: bench_register [stations] [sends per station]

#include "BenchSupport.h"
#include "panelmodel/InputSchema.h"
#include "panelmodel/ProfileDifferences.h"
#include "panelmodel/InputModel.h"
#include "smsdialogs/StationsDialog.h"
#include "stationbook/StationBook.h"
#include "stationbook/RegisterThread.h"
#include "stationbook/StationRegister.h"
#include "PostgresServer.h"
#include "SilentServer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QTimeZone>
#include <QUuid>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Fills the file directly, in one transaction: the register's own tables.
void fill(const QString& path, int stations, int sends)
{
    {
        // The register and the book each open the file once so that their own tables exist before
        // the raw inserts below; the inner scope destroys both before the separate connection
        // opens.
        StationRegister made(path, QString());
        made.open();
        StationBook book(path);
        book.open();
    }
    // A named connection keeps this fill apart from any default connection, and the name is
    // removed again at the end of the function.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fill"));
    db.setDatabaseName(path);
    db.open();
    // One transaction around the whole fill; without it SQLite would commit each insert on its
    // own, which makes hundreds of thousands of rows far slower.
    db.transaction();
    QSqlQuery send(db);
    // Only the send's uid, station name and time are bound. The other columns are fixed, so every
    // send has the same way and outcome.
    send.prepare(QStringLiteral("INSERT INTO sends VALUES (?, ?, ?, 'zarno-cli', 'p.zarno', 'ab', 'inviata', 0, '')"));
    QSqlQuery command(db);
    // Each send gets two command rows. Their index comes from `c`, which is 0 or 1.
    command.prepare(QStringLiteral("INSERT INTO send_commands VALUES (?, ?, 'allarmi', 'Command8', 'Invio soglie', "
                                   "'P##586', 'inviato', '', '')"));
    QSqlQuery value(db);
    // Each command gets two value rows, keyed soglia1 and soglia2, under the panel allarmi.
    value.prepare(QStringLiteral("INSERT INTO send_values VALUES (?, ?, 'allarmi', ?, ?)"));
    QSqlQuery station(db);
    station.prepare(QStringLiteral("INSERT INTO stations (name, number, note) VALUES (?, ?, '')"));
    // Base time for the fill. A send's time is the base plus n days plus s seconds, so station 3's
    // send 2 lies 2*86400 + 3 = 172803 s after it, and no two sends share a time.
    const QDateTime start(QDate(2026, 1, 1), QTime(8, 0), Qt::UTC);
    for (int s = 0; s < stations; ++s) {
        // The name is zero-padded to five digits, so s = 42 gives "Stazione 00042", the station
        // looked up by name further down.
        const QString name = QStringLiteral("Stazione %1").arg(s, 5, 10, QLatin1Char('0'));
        station.addBindValue(name);
        // The number is "+39347" followed by the index padded to seven digits, so each station's
        // number is different.
        station.addBindValue(QStringLiteral("+39347%1").arg(s, 7, 10, QLatin1Char('0')));
        station.exec();
        // A fresh UUID for each send links it to its command and value rows. With the defaults,
        // 10000 × 20 gives 200000 sends, 400000 commands and 800000 values.
        for (int n = 0; n < sends; ++n) {
            const QString uid = QUuid::createUuid().toString(QUuid::WithoutBraces);
            send.addBindValue(uid);
            send.addBindValue(name);
            // The cast to qint64 comes before the multiplication, so n * 86400 cannot overflow int
            // even with many sends per station.
            send.addBindValue(start.addSecs(qint64(n) * 86400 + s).toString(Qt::ISODateWithMs));
            send.exec();
            for (int c = 0; c < 2; ++c) {
                command.addBindValue(uid);
                command.addBindValue(c);
                command.exec();
                for (const char* key : {"soglia1", "soglia2"}) {
                    value.addBindValue(uid);
                    value.addBindValue(c);
                    value.addBindValue(QLatin1String(key));
                    // The value depends only on the send's index, n % 10. With 20 sends the last
                    // send (n = 19) writes "9 m/s", and that is the value station_values keeps as
                    // the latest.
                    value.addBindValue(QStringLiteral("%1 m/s").arg(n % 10));
                    value.exec();
                }
            }
        }
    }
    // Each station's last send, as the register keeps it with every send.
    QSqlQuery(db).exec(QStringLiteral("INSERT INTO station_last SELECT station, MAX(at), way, outcome, COUNT(*) FROM sends "
                                      "GROUP BY station"));
    // And each station's last values.
    QSqlQuery(db).exec(QStringLiteral("INSERT INTO station_values SELECT s.station, v.panel, v.key, v.value, s.at "
                                      "FROM send_values v JOIN sends s ON s.uid = v.send_uid ORDER BY s.at "
                                      "ON CONFLICT (station, panel, key) DO UPDATE SET value = excluded.value, "
                                      "at = excluded.at WHERE excluded.at >= station_values.at"));
    // The commit comes after the derived tables are filled, so the raw rows and their summaries
    // land together.
    db.commit();
    db.close();
    // The handle is released before removeDatabase, because Qt warns about removing a connection
    // that a QSqlDatabase object still refers to.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("fill"));
}

// Thirty threads each recording `each` sends of three commands: rows a second.
double writers(const QString& location, const QString& local, int threads, int each)
{
    // The clock covers creating, running and joining all threads, so thread start-up counts
    // against the rate.
    QElapsedTimer clock;
    clock.start();
    std::vector<QThread*> all;
    for (int t = 0; t < threads; ++t) {
        // Each thread captures by copy and opens its own StationRegister, so no database
        // connection is shared between threads.
        all.push_back(QThread::create([=] {
            StationRegister reg(location, local);
            if (!reg.open()) {
                std::fprintf(stderr, "%s\n", qPrintable(reg.error()));
                return;
            }
            for (int i = 0; i < each; ++i) {
                StationRegister::Send send;
                // Each thread writes under its own station name, "Scrittore t".
                send.station = QStringLiteral("Scrittore %1").arg(t);
                send.way = QStringLiteral("zarno-cli");
                send.outcome = SendRecord::Outcome::Done;
                StationRegister::Command command;
                command.panel = QStringLiteral("allarmi");
                command.objectName = QStringLiteral("Command8");
                command.caption = QStringLiteral("Invio");
                command.text = QStringLiteral("P##586");
                command.outcome = SendRecord::CommandOutcome::Sent;
                command.values = {{QStringLiteral("allarmi"), QStringLiteral("soglia1"), QStringLiteral("5 m/s")}};
                // Three copies of the same command make each send carry three command rows.
                for (int c = 0; c < 3; ++c)
                    send.commands.append(command);
                // A failed record is printed and the loop carries on with the next send.
                if (!reg.record(send))
                    std::fprintf(stderr, "%s\n", qPrintable(reg.error()));
            }
        }));
        all.back()->start();
    }
    // Every thread is waited for before it is deleted.
    for (QThread* thread : all) {
        thread->wait();
        delete thread;
    }
    // Sends per second over the whole span. For example, 30 threads × 20 sends = 600 sends in 2.0
    // s gives 300.
    return threads * each / (clock.elapsed() / 1000.0);
}

// One turn of the window's event loop, then a millisecond's rest: how long
// the turn kept the window's thread, in ms.
double stepOfWindow()
{
    // Only processEvents is timed. The sleep afterwards keeps the polling loop from spinning and
    // leaves time to the register's thread.
    QElapsedTimer step;
    step.start();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    const double ms = step.nsecsElapsed() / 1e6;
    QThread::usleep(1000);
    return ms;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // atoi yields 0 for text that is not a number, which would give an empty fill.
    const int stations = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int sends = argc > 2 ? std::atoi(argv[2]) : 20;
    // The temporary folder, with every database made in it, is removed when main returns.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("stazioni.sqlite"));
    QElapsedTimer clock;
    clock.start();
    fill(path, stations, sends);
    std::printf("filled: %d stations x %d sends in %.1f s\n", stations, sends, clock.elapsed() / 1000.0);

    // "Stazioni...": the window made from the book, then filled in when the
    // register's thread answers, as the console opens it.
    std::vector<double> shown;
    std::vector<double> filled;
    std::vector<double> bookPart;
    std::vector<double> longest;
    // Each of the five rounds builds the book, the register thread and the dialog anew, so no
    // round reuses the previous one's caches.
    for (int round = 0; round < 5; ++round) {
        clock.restart();
        StationBook book(path);
        book.open();
        // The time to open the book alone, separate from the dialog.
        bookPart.push_back(clock.nsecsElapsed() / 1e6);
        RegisterThread reg(path, QString());
        StationsDialog dialog(book, &reg);
        // The `shown` time is taken once this call returns, before the register's thread has
        // answered.
        dialog.readRegister();
        shown.push_back(clock.nsecsElapsed() / 1e6);
        // The longest step starts as the construction time, since building the window already held
        // its thread that long.
        longest.push_back(shown.back());
        const QLabel* state = dialog.findChild<QLabel*>(QStringLiteral("registerState"));
        // The code treats an empty registerState label as the register's answer having arrived.
        // Until then it keeps stepping the window and keeps the longest step.
        while (!state->text().isEmpty())
            longest.back() = std::max(longest.back(), stepOfWindow());
        // The `filled` time is measured from the same start, so it includes the `shown` time.
        filled.push_back(clock.nsecsElapsed() / 1e6);
    }
    std::printf("Stazioni... shown (book and list): median %.1f ms (the book alone %.1f ms); every station's last "
                "send in it: median %.1f ms; the window's longest step %.1f ms\n",
                bench::median(shown), bench::median(bookPart), bench::median(filled), bench::median(longest));

    // A team's server that takes the connection and never answers: what the
    // window waits for a send's record, and its longest step while the
    // register's thread waits for the server.
    {
        // The local file given alongside the silent server's address is where the record can be
        // kept; the printout reports whether it was kept.
        SilentServer silent;
        RegisterThread reg(silent.address(), dir.filePath(QStringLiteral("in-attesa.sqlite")));
        StationRegister::Send send;
        send.station = QStringLiteral("Colle");
        send.way = QStringLiteral("cavo");
        send.outcome = SendRecord::Outcome::Done;
        clock.restart();
        const bool recorded = reg.record(send);
        const double record = clock.nsecsElapsed() / 1e6;
        bool answered = false;
        // The callback only sets a flag. There is no timeout, so the loop below runs until the
        // stations answer.
        reg.readStations(&app, [&](const RegisterThread::Stations&, const QString&) { answered = true; });
        double step = 0;
        clock.restart();
        while (!answered)
            step = std::max(step, stepOfWindow());
        std::printf("server silent: a send recorded in %.1f ms (%s); the stations answered after %.0f ms, the "
                    "window's longest step meanwhile %.1f ms\n",
                    record, recorded ? "kept on this computer" : "NOT recorded", clock.nsecsElapsed() / 1e6, step);
    }

    // zarno-cli stations, from its spawn.
    std::vector<double> cli;
    for (int round = 0; round < 5; ++round) {
        // The child's output goes to the null device, so nothing accumulates unread.
        QProcess process;
        process.setStandardOutputFile(QProcess::nullDevice());
        clock.restart();
        // zarno-cli is looked for in the bench binary's own folder.
        process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/zarno-cli"),
                      {QStringLiteral("stations"), QStringLiteral("--book"), path});
        // The wait is capped at 60 s, and the time is recorded whether or not the process
        // finished.
        process.waitForFinished(60000);
        cli.push_back(clock.nsecsElapsed() / 1e6);
    }
    std::printf("zarno-cli stations: median %.1f ms\n", bench::median(cli));

    // The differences of a whole profile against one station.
    {
        StationRegister reg(path, QString());
        reg.open();
        panelmodel::InputModel profile;
        // Applying the model's own values marks every input as given, like a profile saved whole.
        profile.apply(profile.values()); // every input given, as a profile saved whole
        std::vector<double> diff;
        std::vector<double> read;
        for (int round = 0; round < 20; ++round) {
            clock.restart();
            // This name exists only when the fill made more than 42 stations.
            const StationRegister::Values last = reg.lastValues(QStringLiteral("Stazione 00042"));
            read.push_back(clock.nsecsElapsed() / 1e6);
            clock.restart();
            // An empty result is only printed, and the timing is kept.
            const auto differences = panelmodel::ProfileDifferences::between(profile, last);
            diff.push_back(clock.nsecsElapsed() / 1e6);
            if (differences.isEmpty())
                std::printf("no differences?\n");
        }
        std::printf("difference of a whole profile: median %.3f ms (reading the station's last values %.2f ms)\n",
                    bench::median(diff), bench::median(read));
    }

    // "Stazioni..." against a profile: every station's last values read and
    // compared, as the window's register thread and the profile menu do.
    {
        StationRegister reg(path, QString());
        reg.open();
        panelmodel::InputModel profile;
        // The profile gives just the two thresholds the fill wrote, both "5 m/s".
        profile.apply({{QStringLiteral("allarmi"), QStringLiteral("soglia1"), QStringLiteral("5 m/s")},
                       {QStringLiteral("allarmi"), QStringLiteral("soglia2"), QStringLiteral("5 m/s")}});
        std::vector<double> read;
        std::vector<double> compared;
        int differing = 0;
        for (int round = 0; round < 5; ++round) {
            clock.restart();
            // The whole fleet's last values are read in one call each round.
            const QHash<QString, StationRegister::Values> fleet = reg.allLastValues();
            read.push_back(clock.nsecsElapsed() / 1e6);
            clock.restart();
            // The differences object is built once per round and then compared against each
            // station in turn.
            const panelmodel::ProfileDifferences differences(profile);
            differing = 0;
            // `differing` keeps the count from the last round only.
            for (auto station = fleet.cbegin(); station != fleet.cend(); ++station)
                differing += panelmodel::ProfileDifferences::anyDiffers(differences.against(station.value())) ? 1 : 0;
            compared.push_back(clock.nsecsElapsed() / 1e6);
        }
        std::printf("the fleet against a profile (Stazioni...): read %.0f ms, compared %.0f ms (%d differ)\n",
                    bench::median(read), bench::median(compared), differing);
    }

    // The fleet's questions and its export, as zarno-cli answers them from
    // its spawn: time and the process's peak memory.
    {
        const QString profile = dir.filePath(QStringLiteral("soglie.zarno"));
        QFile file(profile);
        file.open(QIODevice::WriteOnly);
        // A minimal profile file holding the same two thresholds.
        file.write("[profilo]\nformato = 1.0\n[allarmi]\nsoglia1 = \"5 m/s\"\nsoglia2 = \"5 m/s\"\n");
        file.close();
        const QString cliPath = QCoreApplication::applicationDirPath() + QStringLiteral("/zarno-cli");
        // Five questions; each runs three times with "--book" and the filled file appended.
        const QList<QStringList> questions{
            {QStringLiteral("diff"), profile, QStringLiteral("--all")},
            {QStringLiteral("diff"), profile, QStringLiteral("--all"), QStringLiteral("--json")},
            {QStringLiteral("stations"), QStringLiteral("--where"), QStringLiteral("allarmi.soglia1=5 m/s")},
            {QStringLiteral("export")},
            {QStringLiteral("export"), QStringLiteral("--json")},
        };
        for (const QStringList& question : questions) {
            std::vector<double> times;
            long peak = 0;
            for (int round = 0; round < 3; ++round) {
                // runChild gives the child's wall time and peak resident memory; the peak kept is
                // the largest of the three runs.
                const bench::ChildRun run = bench::runChild(cliPath, question + QStringList{QStringLiteral("--book"), path});
                times.push_back(run.ms);
                peak = std::max(peak, run.maxRssKiB);
            }
            // The temporary profile path is printed as PROFILO.
            std::printf("zarno-cli %s: median %.0f ms, peak memory %.1f MiB\n", qPrintable(question.join(QLatin1Char(' '))
                                                                                         .replace(profile, QStringLiteral("PROFILO"))),
                        bench::median(times), peak / 1024.0);
        }
    }

    // Thirty writers at once.
    const QString fresh = dir.filePath(QStringLiteral("scrittori.sqlite"));
    { StationRegister made(fresh, QString()); made.open(); }
    // The fresh file was created by an open inside its own scope, so that connection is closed
    // before the writers start.
    std::printf("30 writers, SQLite (WAL): %.0f sends/s\n", writers(fresh, QString(), 30, 20));
    PostgresServer server;
    // An empty problem() means the PostgreSQL server is usable; otherwise only the problem is
    // printed.
    if (server.problem().isEmpty()) {
        { StationRegister made(server.address(), dir.filePath(QStringLiteral("locale.sqlite"))); made.open(); }
        // The same local file that was prepared just above is passed again to every writer.
        std::printf("30 writers, PostgreSQL: %.0f sends/s\n",
                    writers(server.address(), dir.filePath(QStringLiteral("locale.sqlite")), 30, 20));
    } else {
        std::printf("PostgreSQL: %s\n", qPrintable(server.problem()));
    }
    // The exit status is 0 whatever the figures are.
    return 0;
}
