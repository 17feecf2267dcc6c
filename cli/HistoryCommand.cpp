/*
 * Implements the history command, which lists every send the register holds for one station,
 * newest first, with each command's text, outcome and replies. The station name is resolved
 * through knownName, and the name as typed is used when the register does not recognise it. The
 * sends are read once and printed either as indented JSON on standard output or as tab-separated
 * text: one line per send, followed by an indented line for each of its commands.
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

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <unistd.h>

namespace cli {

int history(const QStringList& arguments)
{
    QCommandLineParser parser;
    const CommandText text{QStringLiteral("history STAZIONE [--json] [--book REGISTRO]"),
                           QStringLiteral("Ogni invio alla stazione, dal più recente: quando, come, il profilo, "
                                          "l'esito e ogni comando con il suo testo e le risposte.")};
    if (!parse(parser, arguments, {kJsonOption, kBookOption}, text))
        return kRefused;
    // Exactly the command word and one station name; anything else prints the usage line.
    if (parser.positionalArguments().size() != 2) {
        err(QStringLiteral("Uso: zarno-cli %1").arg(text.usage));
        return kRefused;
    }
    const auto book = openBook(parser);
    if (!book)
        return kFailed;
    const QString asked = parser.positionalArguments().at(1);
    // The same station whatever the case or form its name is written in.
    const QString known = book->knownName(asked);
    // An unknown name is still looked up as typed, so it yields an empty history rather than a
    // register error.
    const QString name = known.isEmpty() ? asked : known;
    const QList<StationRegister::Send> sends = book->history(name);
    if (!book->error().isEmpty()) {
        err(book->error());
        return kFailed;
    }
    // JSON is written even when there are no sends, as an empty array with kDone; the text form
    // below treats no sends as kFailed.
    if (parser.isSet(kJsonOption)) {
        QJsonArray list;
        for (const StationRegister::Send& send : sends) {
            QJsonArray commands;
            for (const StationRegister::Command& c : send.commands) {
                QJsonArray values;
                // Each command's recorded values become objects holding panel, key and value.
                for (const StationRegister::Value& v : c.values)
                    values.append(QJsonObject{{QStringLiteral("pannello"), v.panel},
                                              {QStringLiteral("chiave"), v.key},
                                              {QStringLiteral("valore"), v.value}});
                commands.append(QJsonObject{{QStringLiteral("didascalia"), c.caption},
                                            {QStringLiteral("testo"), c.text},
                                            {QStringLiteral("esito"), SendRecord::word(c.outcome)},
                                            {QStringLiteral("nota"), c.note},
                                            {QStringLiteral("risposte"), QJsonArray::fromStringList(c.replies)},
                                            {QStringLiteral("valori"), values}});
            }
            // The time carries its UTC offset, so the entries read the same whatever zone the
            // reader is in.
            list.append(QJsonObject{{QStringLiteral("quando"), timeWithOffset(send.at)},
                                    {QStringLiteral("via"), send.way},
                                    {QStringLiteral("profilo"), send.profileFile},
                                    {QStringLiteral("impronta"), send.profileHash},
                                    {QStringLiteral("esito"), SendRecord::word(send.outcome)},
                                    {QStringLiteral("comandi"), commands}});
        }
        std::fputs(QJsonDocument(list).toJson(QJsonDocument::Indented).constData(), stdout);
        return kDone;
    }
    if (sends.isEmpty()) {
        err(QStringLiteral("Nessun invio registrato alla stazione \"%1\".").arg(plain(name)));
        return kFailed;
    }
    // Each send line holds the time, the way, the profile file (or "-" when none was recorded) and
    // the outcome word.
    for (const StationRegister::Send& send : sends) {
        // What the controller or a file put in the register reaches the
        // terminal as text: its control characters shown, never obeyed.
        out(QStringLiteral("%1\t%2\t%3\t%4").arg(timeWithOffset(send.at), plain(send.way),
                                                  send.profileFile.isEmpty() ? QStringLiteral("-") : plain(send.profileFile),
                                                  SendRecord::word(send.outcome)));
        // Replies are joined with " | " into one column after the outcome; when there are none,
        // that column and its tab are left out.
        for (const StationRegister::Command& c : send.commands)
            out(QStringLiteral("  %1\t%2\t%3%4").arg(plain(c.caption), plain(c.text), SendRecord::word(c.outcome),
                                                     c.replies.isEmpty() ? QString()
                                                                         : QStringLiteral("\t") + plain(c.replies.join(QStringLiteral(" | ")))));
    }
    return kDone;
}

} // namespace cli
