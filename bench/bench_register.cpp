// The station register at the size of a team's fleet: ten thousand stations
// with twenty sends each. What "Stazioni..." reads to open (the last send of
// every station, with the book's ten thousand entries), what `zarno-cli
// stations` takes from its spawn, the differences of a whole profile against
// one station, and thirty writers at once against SQLite and PostgreSQL.
// Usage: bench_register [stations] [sends per station]

#include "BenchSupport.h"
#include "panelmodel/InputSchema.h"
#include "panelmodel/ProfileDifferences.h"
#include "panelmodel/StationInputs.h"
#include "smsdialogs/StationsDialog.h"
#include "stationbook/StationBook.h"
#include "stationbook/StationRegister.h"
#include "PostgresServer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QTimeZone>
#include <QUuid>

#include <cstdio>
#include <vector>

namespace {

// Fills the file directly, in one transaction: the register's own tables.
void fill(const QString& path, int stations, int sends)
{
    {
        StationRegister made(path, QString());
        made.open();
        StationBook book(path);
        book.open();
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fill"));
    db.setDatabaseName(path);
    db.open();
    db.transaction();
    QSqlQuery send(db);
    send.prepare(QStringLiteral("INSERT INTO sends VALUES (?, ?, ?, 'zarno-cli', 'p.zarno', 'ab', 'inviata', 0)"));
    QSqlQuery command(db);
    command.prepare(QStringLiteral("INSERT INTO send_commands VALUES (?, ?, 'allarmi', 'Command8', 'Invio soglie', "
                                   "'P##586', 'inviato', '')"));
    QSqlQuery value(db);
    value.prepare(QStringLiteral("INSERT INTO send_values VALUES (?, ?, 'allarmi', ?, ?)"));
    QSqlQuery station(db);
    station.prepare(QStringLiteral("INSERT INTO stations (name, number, note) VALUES (?, ?, '')"));
    const QDateTime start(QDate(2026, 1, 1), QTime(8, 0), Qt::UTC);
    for (int s = 0; s < stations; ++s) {
        const QString name = QStringLiteral("Stazione %1").arg(s, 5, 10, QLatin1Char('0'));
        station.addBindValue(name);
        station.addBindValue(QStringLiteral("+39347%1").arg(s, 7, 10, QLatin1Char('0')));
        station.exec();
        for (int n = 0; n < sends; ++n) {
            const QString uid = QUuid::createUuid().toString(QUuid::WithoutBraces);
            send.addBindValue(uid);
            send.addBindValue(name);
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
                    value.addBindValue(QStringLiteral("%1 m/s").arg(n % 10));
                    value.exec();
                }
            }
        }
    }
    // Each station's last send, as the register keeps it with every send.
    QSqlQuery(db).exec(QStringLiteral("INSERT INTO station_last SELECT station, MAX(at), way, outcome, COUNT(*) FROM sends "
                                      "GROUP BY station"));
    db.commit();
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("fill"));
}

// Thirty threads each recording `each` sends of three commands: rows a second.
double writers(const QString& location, const QString& local, int threads, int each)
{
    QElapsedTimer clock;
    clock.start();
    std::vector<QThread*> all;
    for (int t = 0; t < threads; ++t) {
        all.push_back(QThread::create([=] {
            StationRegister reg(location, local);
            if (!reg.open()) {
                std::fprintf(stderr, "%s\n", qPrintable(reg.error()));
                return;
            }
            for (int i = 0; i < each; ++i) {
                StationRegister::Send send;
                send.station = QStringLiteral("Scrittore %1").arg(t);
                send.way = QStringLiteral("zarno-cli");
                send.outcome = QStringLiteral("inviata");
                for (int c = 0; c < 3; ++c)
                    send.commands.append({QStringLiteral("allarmi"), QStringLiteral("Command8"), QStringLiteral("Invio"),
                                          QStringLiteral("P##586"), QStringLiteral("inviato"), {},
                                          {{QStringLiteral("allarmi"), QStringLiteral("soglia1"), QStringLiteral("5 m/s")}}});
                if (!reg.record(send))
                    std::fprintf(stderr, "%s\n", qPrintable(reg.error()));
            }
        }));
        all.back()->start();
    }
    for (QThread* thread : all) {
        thread->wait();
        delete thread;
    }
    return threads * each / (clock.elapsed() / 1000.0);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int stations = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int sends = argc > 2 ? std::atoi(argv[2]) : 20;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("stazioni.sqlite"));
    QElapsedTimer clock;
    clock.start();
    fill(path, stations, sends);
    std::printf("filled: %d stations x %d sends in %.1f s\n", stations, sends, clock.elapsed() / 1000.0);

    // "Stazioni...": the window made and filled, as the console opens it.
    std::vector<double> open;
    std::vector<double> bookPart;
    std::vector<double> registerPart;
    for (int round = 0; round < 5; ++round) {
        clock.restart();
        StationBook book(path);
        book.open();
        bookPart.push_back(clock.nsecsElapsed() / 1e6);
        StationRegister reg(path, QString());
        reg.open();
        QElapsedTimer part;
        part.start();
        (void)reg.stations();
        registerPart.push_back(part.nsecsElapsed() / 1e6);
        StationsDialog dialog(book, &reg);
        open.push_back(clock.nsecsElapsed() / 1e6 - registerPart.back());
    }
    std::printf("Stazioni... opened (book, register, list): median %.1f ms (the book alone %.1f ms, the register's "
                "last sends %.1f ms)\n",
                bench::median(open), bench::median(bookPart), bench::median(registerPart));

    // zarno-cli stations, from its spawn.
    std::vector<double> cli;
    for (int round = 0; round < 5; ++round) {
        QProcess process;
        process.setStandardOutputFile(QProcess::nullDevice());
        clock.restart();
        process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/zarno-cli"),
                      {QStringLiteral("stations"), QStringLiteral("--book"), path});
        process.waitForFinished(60000);
        cli.push_back(clock.nsecsElapsed() / 1e6);
    }
    std::printf("zarno-cli stations: median %.1f ms\n", bench::median(cli));

    // The differences of a whole profile against one station.
    {
        StationRegister reg(path, QString());
        reg.open();
        panelmodel::StationInputs profile;
        profile.apply(profile.values()); // every input given, as a profile saved whole
        std::vector<double> diff;
        std::vector<double> read;
        for (int round = 0; round < 20; ++round) {
            clock.restart();
            const QHash<QString, QString> last = reg.lastValues(QStringLiteral("Stazione 00042"));
            read.push_back(clock.nsecsElapsed() / 1e6);
            clock.restart();
            const auto differences = panelmodel::ProfileDifferences::between(profile, last);
            diff.push_back(clock.nsecsElapsed() / 1e6);
            if (differences.isEmpty())
                std::printf("no differences?\n");
        }
        std::printf("difference of a whole profile: median %.3f ms (reading the station's last values %.2f ms)\n",
                    bench::median(diff), bench::median(read));
    }

    // Thirty writers at once.
    const QString fresh = dir.filePath(QStringLiteral("scrittori.sqlite"));
    { StationRegister made(fresh, QString()); made.open(); }
    std::printf("30 writers, SQLite (WAL): %.0f sends/s\n", writers(fresh, QString(), 30, 20));
    PostgresServer server;
    if (server.problem().isEmpty()) {
        { StationRegister made(server.address(), dir.filePath(QStringLiteral("locale.sqlite"))); made.open(); }
        std::printf("30 writers, PostgreSQL: %.0f sends/s\n",
                    writers(server.address(), dir.filePath(QStringLiteral("locale.sqlite")), 30, 20));
    } else {
        std::printf("PostgreSQL: %s\n", qPrintable(server.problem()));
    }
    return 0;
}
