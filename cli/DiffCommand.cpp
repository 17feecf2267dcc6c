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

int diff(const QStringList& arguments)
{
    QCommandLineParser parser;
    const CommandText text{QStringLiteral("diff PROFILO STAZIONE [--book REGISTRO]"),
                           QStringLiteral("Elenca, campo per campo, dove il profilo differisce da ciò che la stazione "
                                          "ha ricevuto per ultimo, e ciò che non le è mai stato inviato. Uscita 0 "
                                          "quando non c'è differenza, 1 quando c'è.")};
    if (!parse(parser, arguments, {kBookOption}, text))
        return kRefused;
    if (parser.positionalArguments().size() != 3) {
        err(QStringLiteral("Uso: zarno-cli %1").arg(text.usage));
        return kRefused;
    }
    const ProfileLoad load = ProfileLoad::fromFile(parser.positionalArguments().at(1));
    if (!load.ok) {
        for (const QString& error : load.errors)
            err(error);
        return kRefused;
    }
    const auto book = openBook(parser);
    if (!book)
        return kRefused;
    const QString station = parser.positionalArguments().at(2);
    const QList<panelmodel::ProfileDifference> differences =
        panelmodel::ProfileDifferences::between(load.values, book->lastValues(station));
    for (const panelmodel::ProfileDifference& d : differences)
        out(panelmodel::ProfileDifferences::line(d));
    if (differences.isEmpty())
        err(QStringLiteral("Nessuna differenza: la stazione \"%1\" ha ricevuto ogni valore del profilo.").arg(station));
    return differences.isEmpty() ? kDone : kFailed;
}

} // namespace cli
