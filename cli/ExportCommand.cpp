/*
 * Implements the export command, which writes the whole station register to standard output, as
 * semicolon-separated CSV or, with --json, as JSON. Standard output is wrapped in a QFile so the
 * register can stream its rows into it. A register that cannot be opened, a standard output that
 * cannot be opened, or a write that stops early each ends in kFailed, with the reason on standard
 * error.
 */
#include "cli/CliCommands.h"
#include "cli/CliOptions.h"
#include "core/SystemError.h"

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
#include <QFile>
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
    // Written as it is read: a fleet's register never held whole.
    QFile output;
    // QFile::open on an existing FILE* leaves the handle open by default, so close() below flushes
    // and detaches without closing stdout.
    if (!output.open(stdout, QIODevice::WriteOnly)) {
        err(QStringLiteral("Uscita standard non scrivibile: %1").arg(SystemError::inItalian(output.errorString())));
        return kFailed;
    }
    const bool written = parser.isSet(kJsonOption) ? book->writeJson(output) : book->writeCsv(output);
    output.close();
    // A write that stops with no register error is put down to standard output taking no more, for
    // example a pipe whose reader has gone.
    if (!written) {
        err(book->error().isEmpty() ? QStringLiteral("Esportazione interrotta: l'uscita standard non accetta altro.")
                                    : book->error());
        return kFailed;
    }
    return kDone;
}

} // namespace cli
