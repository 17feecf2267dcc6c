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

int stations(const QStringList& arguments)
{
    QCommandLineParser parser;
    if (!parse(parser, arguments, {kJsonOption, kBookOption},
               {QStringLiteral("stations [--json] [--book REGISTRO]"),
                QStringLiteral("Ogni stazione del registro con il suo ultimo invio: quando, come, l'esito, quanti invii.")}))
        return kRefused;
    const auto book = openBook(parser);
    if (!book)
        return kFailed;
    const QList<StationRegister::LastSend> all = book->stations();
    if (parser.isSet(kJsonOption)) {
        QJsonArray list;
        for (const StationRegister::LastSend& station : all)
            list.append(QJsonObject{{QStringLiteral("stazione"), station.name},
                                    {QStringLiteral("ultimo_invio"), station.at.toString(Qt::ISODate)},
                                    {QStringLiteral("via"), station.way},
                                    {QStringLiteral("esito"), station.outcome},
                                    {QStringLiteral("invii"), station.sends}});
        std::fputs(QJsonDocument(list).toJson(QJsonDocument::Indented).constData(), stdout);
        return kDone;
    }
    if (all.isEmpty())
        out(QStringLiteral("Il registro non ha ancora invii."));
    for (const StationRegister::LastSend& station : all)
        out(QStringLiteral("%1\t%2\t%3\t%4\t%5 invii")
                .arg(station.name, station.at.toString(QStringLiteral("yyyy-MM-dd HH:mm")), station.way, station.outcome)
                .arg(station.sends));
    return kDone;
}

} // namespace cli
