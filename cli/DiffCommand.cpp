/*
 * Implements the diff command, which compares a profile's values with what the station register
 * last recorded as sent, either for one named station or, with --all, for every station the
 * register knows. The command parses its options, loads the profile and opens the register, and it
 * stops at the first failure. After each register call the code checks book.error() to learn
 * whether that call failed. Difference lines, or indented JSON, go to standard output, while
 * summaries and refusals go to standard error, so JSON output stays parseable.
 */
#include "cli/CliCommands.h"
#include "cli/CliOptions.h"

#include "cli/ProfileLoad.h"
#include "panelmodel/ProfileDifferences.h"
#include "stationbook/StationRegister.h"

#include <QCommandLineParser>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cstdio>

namespace cli {

namespace {

using panelmodel::ProfileDifference;
using panelmodel::ProfileDifferences;

// Takes no value; with it the station argument is left out and diffAll compares every station in
// the register.
const QCommandLineOption kAllOption(QStringLiteral("all"),
                                    QStringLiteral("Ogni stazione del registro contro il profilo, una riga ciascuna."));

// One difference as a JSON object with Italian keys; which value fields it carries depends on the
// kind.
QJsonObject jsonOf(const ProfileDifference& d)
{
    // Indexed by int(d.kind), so the entries must pair with Differs, NeverSent and NotComparable
    // in that order; a kind added to the enumeration needs its word here too.
    static const char* const kinds[] = {"differente", "mai_inviato", "non_confrontabile"};
    QJsonObject object{{QStringLiteral("pannello"), d.panel},
                       {QStringLiteral("chiave"), d.key},
                       {QStringLiteral("descrizione"), d.description},
                       {QStringLiteral("tipo"), QLatin1String(kinds[int(d.kind)])}};
    // A value that cannot be compared gets no profile value written; the other two kinds carry it.
    if (d.kind != ProfileDifference::Kind::NotComparable)
        object.insert(QStringLiteral("profilo"), d.profileValue);
    // Only a differing value has a sent value to show, since a never-sent one has none.
    if (d.kind == ProfileDifference::Kind::Differs)
        object.insert(QStringLiteral("inviato"), d.sent);
    return object;
}

// The same conversion for a whole list, kept in its order; an empty list gives an empty array.
QJsonArray jsonOf(const QList<ProfileDifference>& differences)
{
    QJsonArray list;
    for (const ProfileDifference& d : differences)
        list.append(jsonOf(d));
    return list;
}

// What cannot be compared, said once: which, and that it is no equality.
QString notComparedNote(const QList<ProfileDifference>& differences)
{
    QStringList names;
    for (const ProfileDifference& d : differences)
        if (d.kind == ProfileDifference::Kind::NotComparable)
            names.append(QStringLiteral("%1.%2 (%3)").arg(d.panel, d.key, d.description));
    // Empty when every key was comparable, so callers can append the note without checking first.
    if (names.isEmpty())
        return {};
    // Example: a single entry for rete.pin described as PIN gives " Non confrontati, …: rete.pin
    // (PIN)."; the leading space lets the note follow a sentence directly.
    return QStringLiteral(" Non confrontati, perché il registro non ne conserva il valore: %1.")
        .arg(names.join(QStringLiteral(", ")));
}

// Reads every station's last values once, then compares the profile against each station in the
// order stations() gives.
int diffAll(const QCommandLineParser& parser, const ProfileLoad& load, StationRegister& book)
{
    const QHash<QString, StationRegister::Values> fleet = book.allLastValues();
    // Each register read is checked on its own, because a failure in either read ends the command
    // as kRefused before anything is printed.
    if (!book.error().isEmpty()) {
        err(book.error());
        return kRefused;
    }
    const QList<StationRegister::LastSend> stations = book.stations();
    if (!book.error().isEmpty()) {
        err(book.error());
        return kRefused;
    }
    // An empty register is a refusal, not an equality, because with no station there is nothing
    // the profile could match.
    if (stations.isEmpty()) {
        err(QStringLiteral("Il registro non ha ancora invii: nessuna stazione da confrontare."));
        return kRefused;
    }
    // Built once from the profile and reused for every station.
    const ProfileDifferences profile(load.values);
    QJsonArray list;
    int differing = 0;
    QList<ProfileDifference> any;
    for (const StationRegister::LastSend& station : stations) {
        // A station missing from fleet gets a default-constructed Values from QHash::value, and is
        // compared against that.
        const QList<ProfileDifference> differences = profile.against(fleet.value(station.name));
        const bool differs = ProfileDifferences::anyDiffers(differences);
        differing += differs ? 1 : 0;
        // Only the first station's list is kept, and it feeds the closing note on what could not
        // be compared.
        if (any.isEmpty())
            any = differences;
        // With --json, each station becomes an object in one array that is printed after the loop,
        // and no text line is written for it.
        if (parser.isSet(kJsonOption)) {
            list.append(QJsonObject{{QStringLiteral("stazione"), station.name},
                                    {QStringLiteral("differisce"), differs},
                                    {QStringLiteral("differenze"), jsonOf(differences)}});
            continue;
        }
        // Keys that cannot be compared stay out of both the count and the list. Example: rete.ip
        // differing and rete.porta never sent give "Nord\t2 differenze: rete.ip, rete.porta (mai
        // inviato)".
        QStringList keys;
        for (const ProfileDifference& d : differences)
            if (d.kind != ProfileDifference::Kind::NotComparable)
                keys.append(d.panel + QLatin1Char('.') + d.key
                            + (d.kind == ProfileDifference::Kind::NeverSent ? QStringLiteral(" (mai inviato)") : QString()));
        out(QStringLiteral("%1\t%2").arg(plain(station.name),
                                         differs ? QStringLiteral("%1 differenze: %2").arg(keys.size()).arg(keys.join(QStringLiteral(", ")))
                                                 : QStringLiteral("uguale")));
    }
    // The summary below still goes to standard error, so standard output holds only the JSON.
    if (parser.isSet(kJsonOption))
        std::fputs(QJsonDocument(list).toJson(QJsonDocument::Indented).constData(), stdout);
    err(QStringLiteral("%1 stazioni su %2 differiscono dal profilo.%3")
            .arg(differing)
            .arg(stations.size())
            .arg(notComparedNote(any)));
    // A single differing station makes the whole run kFailed.
    return differing == 0 ? kDone : kFailed;
}

} // namespace

// The positional arguments include the command word at index 0, so they read diff PROFILO
// STAZIONE, or diff PROFILO when --all is given.
int diff(const QStringList& arguments)
{
    QCommandLineParser parser;
    const CommandText text{
        QStringLiteral("diff PROFILO (STAZIONE | --all) [--json] [--book REGISTRO]"),
        QStringLiteral("Elenca, campo per campo, dove il profilo differisce da ciò che la stazione ha ricevuto per "
                       "ultimo e ciò che non le è mai stato inviato; con --all, una riga per ogni stazione del "
                       "registro. Sono confrontati i campi che il profilo dà e che un suo invio invierebbe; le "
                       "opzioni di un gruppo sono una sola scelta. Il PIN e la password non entrano mai nel "
                       "registro: sono elencati come non confrontabili, né uguali né differenti.\n"
                       "Uscita 0 quando nessun valore confrontabile differisce (per --all: in nessuna stazione), 1 "
                       "quando qualcosa differisce o non è mai stato inviato, 2 quando la stazione non ha invii nel "
                       "registro, il profilo non si legge o il registro non risponde.")};
    if (!parse(parser, arguments, {kBookOption, kJsonOption, kAllOption}, text))
        return kRefused;
    // Example: "diff p.ini Nord" gives three positional arguments and "diff p.ini --all" gives
    // two; a station named together with --all is a usage error.
    const qsizetype wanted = parser.isSet(kAllOption) ? 2 : 3;
    if (parser.positionalArguments().size() != wanted) {
        err(QStringLiteral("Uso: zarno-cli %1").arg(text.usage));
        return kRefused;
    }
    // Every load error is shown, not only the first.
    const ProfileLoad load = ProfileLoad::fromFile(parser.positionalArguments().at(1));
    if (!load.ok) {
        for (const QString& error : load.errors)
            err(error);
        return kRefused;
    }
    const auto book = openBook(parser);
    if (!book)
        return kRefused;
    if (parser.isSet(kAllOption))
        return diffAll(parser, load, *book);
    const QString asked = parser.positionalArguments().at(2);
    // The same station whatever the case or form its name is written in.
    const QString station = book->knownName(asked);
    if (!book->error().isEmpty()) {
        err(book->error());
        return kRefused;
    }
    // An empty name means the register holds no send for the station, and this is a refusal
    // because there is nothing to compare against.
    if (station.isEmpty()) {
        err(QStringLiteral("La stazione \"%1\" non ha invii nel registro: non c'è nulla con cui confrontare il profilo. "
                           "Le stazioni registrate: zarno-cli stations.")
                .arg(plain(asked)));
        return kRefused;
    }
    // The register's error is checked before these differences are used or printed.
    const QList<ProfileDifference> differences = ProfileDifferences::between(load.values, book->lastValues(station));
    if (!book->error().isEmpty()) {
        err(book->error());
        return kRefused;
    }
    const bool differs = ProfileDifferences::anyDiffers(differences);
    if (parser.isSet(kJsonOption)) {
        std::fputs(QJsonDocument(QJsonObject{{QStringLiteral("stazione"), station},
                                             {QStringLiteral("differisce"), differs},
                                             {QStringLiteral("differenze"), jsonOf(differences)}})
                       .toJson(QJsonDocument::Indented)
                       .constData(),
                   stdout);
    } else {
        // Each line passes through plain(), since both profile and register text may hold control
        // characters.
        for (const ProfileDifference& d : differences)
            out(plain(ProfileDifferences::line(d)));
    }
    // Only the equal case gets a closing sentence on standard error; when something differs, the
    // printed lines and the exit code report it.
    if (!differs)
        err(QStringLiteral("Nessuna differenza nei valori confrontabili: la stazione \"%1\" ha ricevuto per ultimo "
                           "quelli del profilo.%2")
                .arg(plain(station), notComparedNote(differences)));
    return differs ? kFailed : kDone;
}

} // namespace cli
