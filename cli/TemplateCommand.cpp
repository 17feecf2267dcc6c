/*
 * Writes to stdout a profile template for every schema panel, or only the named ones, in schema
 * order: a [profilo] header with the format version, then per panel its title, the rule of its
 * option group, its section and, for each field, a note with its description and accepted values
 * followed by the console's starting value, also as a note. Every line a user could send starts
 * with ';', so the text as printed sets no field.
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

int profileTemplate(const QStringList& arguments)
{
    QCommandLineParser parser;
    const CommandText text{QStringLiteral("template [PANNELLO...]"),
                           QStringLiteral("Scrive un modello di profilo con ogni campo dei pannelli indicati (tutti, "
                                          "senza nomi): la descrizione di ciascuno in una nota, i valori che accetta "
                                          "e, come nota anch'esso, il valore con cui la console parte. Un campo si "
                                          "invia togliendo il ; davanti e scrivendone il valore: un modello non "
                                          "modificato non invia nulla.")};
    if (!parse(parser, arguments, {}, text))
        return kRefused;
    // The first positional argument is skipped; every other one must be a schema panel name,
    // checked before anything is written so a refusal leaves stdout empty.
    const QStringList wanted = parser.positionalArguments().mid(1);
    QStringList known;
    for (const ProfilePanel& panel : panelmodel::InputSchema::schema())
        known.append(panel.name);
    for (const QString& name : wanted) {
        if (!known.contains(name)) {
            err(QStringLiteral("\"%1\" non è un pannello; i pannelli sono: %2.").arg(name, known.join(QStringLiteral(", "))));
            return kRefused;
        }
    }
    out(QStringLiteral("; Profilo di stazione per zarno-cli e per la console (Profilo > Carica profilo...)."));
    out(QStringLiteral("; Le righe che iniziano con ; sono note. Un campo si invia togliendo il ; davanti e "
                       "scrivendone il valore; un profilo invia solo i comandi di cui dà tutti i campi."));
    out(QStringLiteral("[profilo]"));
    out(QStringLiteral("formato = %1.%2").arg(StationProfile::kFormatMajor).arg(StationProfile::kFormatMinor));
    out(QStringLiteral("stazione = \"\""));
    out(QStringLiteral("nota = \"\""));
    // Panels come out in schema order whatever the order of the names given, and a name given
    // twice still writes its panel once.
    for (const ProfilePanel& panel : panelmodel::InputSchema::schema()) {
        if (!wanted.isEmpty() && !wanted.contains(panel.name))
            continue;
        out(QString());
        out(QStringLiteral("; %1").arg(panel.title));
        if (!panel.optionGroup.isEmpty())
            out(QStringLiteral("; Le opzioni (Option...) scelgono: %1; una sola vale 1.").arg(panel.optionGroup));
        out(QStringLiteral("[%1]").arg(panel.name));
        const panelmodel::PanelValues start = panelmodel::InputSchema::startValues(panel.name);
        for (const ProfileField& field : panel.fields) {
            QString takes;
            // The first matching rule describes the field: a flag, then a fixed list, then a digit
            // count, then a number bound, else a text whose length limit is 255 when maxLength is
            // not positive.
            if (field.kind == ProfileField::Kind::Flag)
                takes = QStringLiteral("1 (scelta) o 0");
            else if (!field.allowed.isEmpty())
                takes = QStringLiteral("uno di: ") + field.allowed.join(QStringLiteral(" | "));
            else if (field.digits > 0)
                takes = QStringLiteral("%1 cifre").arg(field.digits);
            else if (field.numberMax >= 0)
                takes = QStringLiteral("un numero intero da 0 a %1").arg(field.numberMax);
            else
                takes = QStringLiteral("un testo di al massimo %1 caratteri").arg(field.maxLength > 0 ? field.maxLength : 255);
            out(QStringLiteral("; %1: %2").arg(field.description, takes));
            // A secret gets its description but no value line, not even the starting one, so the
            // template never shows it.
            if (field.secret) {
                out(QStringLiteral("; %1 non si scrive nel profilo: darla con --set %2.%1=... o nella colonna del CSV.")
                        .arg(field.key, panel.name));
                continue;
            }
            // The console's starting value, as a note: nobody chose it yet.
            const QString value = start.all().value(field.key);
            // Flags are written bare; other values are quoted with each inner quote escaped, so
            // a"b becomes "a\"b".
            out(field.kind == ProfileField::Kind::Flag
                    ? QStringLiteral("; %1 = %2").arg(field.key, value)
                    : QStringLiteral("; %1 = \"%2\"").arg(field.key, QString(value).replace(QLatin1Char('"'), QStringLiteral("\\\""))));
        }
    }
    return kDone;
}

} // namespace cli
