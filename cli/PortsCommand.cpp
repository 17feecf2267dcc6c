/*
 * Lists the serial devices the system reports, each with whether it is in use and by whom. With
 * --json the output is one indented array on standard output, one object per device with every
 * field present, even when empty. Without it, each device gets one tab-separated line.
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

int ports(const QStringList& arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption json({QStringLiteral("json")}, QStringLiteral("Elenco in JSON."));
    // A parse that fails or stops ends the command as refused.
    if (!parse(parser, arguments, {json},
               {QStringLiteral("ports [--json]"),
                QStringLiteral("Elenca i dispositivi seriali collegati: percorso, percorso stabile, descrizione, "
                               "se sono in uso e da chi.")}))
        return kRefused;
    // WithUse asks for the busy flag and the holder, which both outputs show.
    const QList<SerialDevice> devices = SystemDeviceList::instance().devices(DeviceList::Detail::WithUse);
    if (parser.isSet(json)) {
        QJsonArray list;
        for (const SerialDevice& device : devices)
            list.append(QJsonObject{
                {QStringLiteral("percorso"), device.path},
                {QStringLiteral("percorso_stabile"), device.stablePath},
                {QStringLiteral("descrizione"), device.summary()},
                {QStringLiteral("numero_serie"), device.serialNumber},
                {QStringLiteral("in_uso"), device.busy},
                {QStringLiteral("usato_da"), device.holder},
            });
        // This is written straight to stdout as one document, so the output can be piped to a JSON
        // reader.
        std::fputs(QJsonDocument(list).toJson(QJsonDocument::Indented).constData(), stdout);
        return kDone;
    }
    // An empty list is still a success; only the plain output says so.
    if (devices.isEmpty())
        out(QStringLiteral("Nessun dispositivo seriale trovato."));
    // A line always starts with the path. The stable path and the description follow only when not
    // empty. "in uso", with " da " and the holder when known, follows only for a busy device.
    for (const SerialDevice& device : devices) {
        QString line = device.path;
        if (!device.stablePath.isEmpty())
            line += QStringLiteral("\t") + device.stablePath;
        if (!device.summary().isEmpty())
            line += QStringLiteral("\t") + device.summary();
        if (device.busy)
            line += QStringLiteral("\tin uso") + (device.holder.isEmpty() ? QString() : QStringLiteral(" da ") + device.holder);
        out(line);
    }
    return kDone;
}

} // namespace cli
