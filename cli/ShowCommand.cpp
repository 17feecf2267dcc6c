/*
 * Implements the "show" subcommand. It loads one profile file and plans its send with default
 * options, then either prints why nothing would be sent, with each command left out, or prints the
 * plan. Loading and usage errors return kRefused.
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

int show(const QStringList& arguments)
{
    QCommandLineParser parser;
    const CommandText text{QStringLiteral("show PROFILO"),
                           QStringLiteral("Mostra, pannello per pannello, i comandi che il profilo invia (didascalia, "
                                          "byte, testo SMS) e quelli che non invia, con il perché.")};
    if (!parse(parser, arguments, {}, text))
        return kRefused;
    // Exactly two positional arguments are accepted. The second is the profile file read below.
    if (parser.positionalArguments().size() != 2) {
        err(QStringLiteral("Uso: zarno-cli %1").arg(text.usage));
        return kRefused;
    }
    ProfileLoad load = ProfileLoad::fromFile(parser.positionalArguments().at(1));
    if (!load.ok) {
        for (const QString& error : load.errors)
            err(error);
        return kRefused;
    }
    // Default options: the default pause, the clock setting included and every panel.
    SendJob sender(load.values, {});
    // As send would: a profile that sends nothing (the clock alone is no
    // send) is said so, with what it leaves out, and no plan is listed.
    if (const QString why = sender.nothingToSend(); !why.isEmpty()) {
        // The left-out commands are listed first, so the final line says why nothing is sent.
        for (const QString& line : sender.notSent())
            err(line);
        err(why);
        return kRefused;
    }
    printPlan(sender);
    return kDone;
}

} // namespace cli
