/*
 * Lists the register's stations, each with its last send, as tab-separated lines or as a JSON
 * array, optionally narrowed by --where. readWhere checks the Pannello.Campo=VALORE text against
 * the input schema and the register's rules before the register is opened. The command then reads
 * every station's last send, asks the register for the names whose last sent value of that field
 * matches, and drops the others. The register reports failures through error() after each call, so
 * each call is followed by that check.
 */
#include "cli/CliCommands.h"
#include "cli/CliOptions.h"

#include "cli/BatchRun.h"
#include "cli/PortOpening.h"
#include "cli/SendReport.h"
#include "cli/ProfileLoad.h"
#include "cli/JobRun.h"
#include "cli/SendJob.h"
#include "cli/StationsCsv.h"
#include "cli/StopSignals.h"
#include "cli/TerminalPrompts.h"
#include "devices/SystemDeviceList.h"
#include "panelmodel/InputCommand.h"
#include "panelmodel/InputSchema.h"
#include "panelmodel/ProfileDifferences.h"
#include "panelmodel/ProfilePlan.h"
#include "profile/StationProfile.h"
#include "stationbook/StationRegister.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <unistd.h>

namespace cli {

namespace {

const QCommandLineOption kWhereOption(QStringLiteral("where"),
                                      QStringLiteral("Solo le stazioni il cui ultimo valore inviato di "
                                                     "Pannello.Campo è VALORE."),
                                      QStringLiteral("Pannello.Campo=VALORE"));

// --where's panel, key and value, each the profile's schema knows; a
// refusal, said, when not.
bool readWhere(const QString& where, QString* panel, QString* key, QString* value)
{
    // The split is at the first '=' and the first '.': for internet.Text1_1=ftp.esempio.it, dot is
    // 8 and equals 16, giving panel "internet", key "Text1_1" (mid(9, 7)) and value
    // "ftp.esempio.it", whose own dots and any later '=' stay in the value.
    const qsizetype equals = where.indexOf(QLatin1Char('='));
    const qsizetype dot = where.indexOf(QLatin1Char('.'));
    // A dot after the '=' belongs to the value, so there is no panel name: "a=b.c" has dot 3 after
    // equals 1 and is refused.
    if (equals < 0 || dot < 0 || dot > equals) {
        err(QStringLiteral("--where \"%1\": si scrive Pannello.Campo=VALORE (per esempio "
                           "internet.Text1_1=ftp.esempio.it); i nomi sono quelli di zarno-cli template.")
                .arg(plain(where)));
        return false;
    }
    *panel = where.left(dot);
    *key = where.mid(dot + 1, equals - dot - 1);
    *value = where.mid(equals + 1);
    // The first schema panel with this name decides: a missing field, or one whose value never
    // goes into the register, refuses; a name no panel has falls through to the last refusal.
    for (const ProfilePanel& p : panelmodel::InputSchema::schema()) {
        if (p.name != *panel)
            continue;
        if (!p.field(*key)) {
            err(QStringLiteral("--where: il pannello %1 non ha il campo \"%2\" (i campi: zarno-cli template).")
                    .arg(*panel, plain(*key)));
            return false;
        }
        if (!panelmodel::ProfileDifferences::registered(*panel, *key)) {
            err(QStringLiteral("--where: il valore di %1.%2 non entra mai nel registro: non si può cercare.")
                    .arg(*panel, *key));
            return false;
        }
        return true;
    }
    err(QStringLiteral("--where: non c'è un pannello \"%1\" (i pannelli: zarno-cli template).").arg(plain(*panel)));
    return false;
}

} // namespace

int stations(const QStringList& arguments)
{
    QCommandLineParser parser;
    if (!parse(parser, arguments, {kJsonOption, kBookOption, kWhereOption},
               {QStringLiteral("stations [--where Pannello.Campo=VALORE] [--json] [--book REGISTRO]"),
                QStringLiteral("Ogni stazione del registro con il suo ultimo invio: quando, come, l'esito, quanti "
                               "invii. Con --where, solo quelle a cui l'ultimo valore inviato di quel campo è "
                               "VALORE (uscita 1 quando non ce n'è nessuna).")}))
        return kRefused;
    QString panel;
    QString key;
    QString value;
    // A malformed --where is refused before the register is opened, so the register is never read
    // for it.
    if (parser.isSet(kWhereOption) && !readWhere(parser.value(kWhereOption), &panel, &key, &value))
        return kRefused;
    const auto book = openBook(parser);
    if (!book)
        return kFailed;
    QList<StationRegister::LastSend> all = book->stations();
    if (!book->error().isEmpty()) {
        err(book->error());
        return kFailed;
    }
    if (parser.isSet(kWhereOption)) {
        // The match is on the last value sent of that field; names are compared exactly with each
        // LastSend's name, and removeIf keeps the remaining stations in the order stations()
        // returned.
        const QStringList names = book->stationsWhere(panel, key, value);
        if (!book->error().isEmpty()) {
            err(book->error());
            return kFailed;
        }
        const QSet<QString> chosen(names.cbegin(), names.cend());
        all.removeIf([&](const StationRegister::LastSend& station) { return !chosen.contains(station.name); });
    }
    // With --json an empty result prints an empty array and no message on stderr.
    if (parser.isSet(kJsonOption)) {
        QJsonArray list;
        for (const StationRegister::LastSend& station : all)
            list.append(QJsonObject{{QStringLiteral("stazione"), station.name},
                                    {QStringLiteral("ultimo_invio"), timeWithOffset(station.at)},
                                    {QStringLiteral("via"), station.way},
                                    {QStringLiteral("esito"), station.outcome},
                                    {QStringLiteral("invii"), station.sends}});
        std::fputs(QJsonDocument(list).toJson(QJsonDocument::Indented).constData(), stdout);
    } else {
        if (all.isEmpty())
            err(parser.isSet(kWhereOption)
                    ? QStringLiteral("Nessuna stazione ha ricevuto per ultimo %1.%2 = \"%3\".").arg(panel, key, plain(value))
                    : QStringLiteral("Il registro non ha ancora invii."));
        // One station per line, its fields apart by tabs: a name's own tab
        // or line end is shown, never taken as a column.
        for (const StationRegister::LastSend& station : all)
            out(QStringLiteral("%1\t%2\t%3\t%4\t%5 invii")
                    .arg(plain(station.name), timeWithOffset(station.at), plain(station.way), station.outcome)
                    .arg(station.sends));
    }
    // Only a --where with no match ends as kFailed here; an empty register without --where still
    // ends as kDone, after its message.
    return parser.isSet(kWhereOption) && all.isEmpty() ? kFailed : kDone;
}

} // namespace cli
