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

int exportBook(const QStringList& arguments)
{
    QCommandLineParser parser;
    if (!parse(parser, arguments, {kJsonOption, kBookOption},
               {QStringLiteral("export [--json] [--book REGISTRO]"),
                QStringLiteral("Scrive tutto il registro sull'uscita standard: in CSV (una riga per comando, "
                               "separato da punto e virgola) o in JSON.")}))
        return kRefused;
    const auto book = openBook(parser);
    if (!book)
        return kFailed;
    if (parser.isSet(kJsonOption))
        std::fputs(book->toJson().constData(), stdout);
    else
        std::fputs(book->toCsv().toUtf8().constData(), stdout);
    return kDone;
}

} // namespace cli
