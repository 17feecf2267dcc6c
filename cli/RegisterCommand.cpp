/*
 * Runs "registro prepara ADDRESS [--ruolo RUOLO]". It checks the arguments, passes the address and
 * the role to StationRegister::prepareServer(), and prints that function's message: on stdout when
 * it succeeds, on stderr when it fails.
 */
#include "cli/CliCommands.h"
#include "cli/CliOptions.h"

#include "stationbook/StationRegister.h"

#include <QCommandLineParser>

namespace cli {

namespace {

// Without --ruolo, the value is "zarno_registro".
const QCommandLineOption kRoleOption(QStringLiteral("ruolo"),
                                     QStringLiteral("Il ruolo dei membri del gruppo (predefinito: zarno_registro)."),
                                     QStringLiteral("RUOLO"), QStringLiteral("zarno_registro"));

} // namespace

int registerSetup(const QStringList& arguments)
{
    QCommandLineParser parser;
    const CommandText text{
        QStringLiteral("registro prepara postgresql://PROPRIETARIO@HOST:PORTA/DATABASE [--ruolo RUOLO]"),
        QStringLiteral("Prepara il registro condiviso di un gruppo, una volta, come proprietario del database: crea "
                       "le tabelle (o le aggiorna) e dà al ruolo dei membri il permesso di leggerle e scriverle, "
                       "nient'altro. Poi, per ogni membro: GRANT RUOLO TO utente. La password non va "
                       "nell'indirizzo: si legge da ~/.pgpass (o dal file in PGPASSFILE) o da PGPASSWORD.")};
    if (!parse(parser, arguments, {kRoleOption}, text))
        return kRefused;
    const QStringList positional = parser.positionalArguments();
    // The positionals include the command's own name: "registro", "prepara" and the address, three
    // in all.
    if (positional.size() != 3 || positional.at(1) != QLatin1String("prepara")) {
        err(QStringLiteral("Uso: zarno-cli %1").arg(text.usage));
        return kRefused;
    }
    QString message;
    const bool ready = StationRegister::prepareServer(positional.at(2), parser.value(kRoleOption), &message);
    if (ready)
        out(message);
    else
        err(message);
    // A failure on the server gives kFailed. Wrong arguments gave kRefused above.
    return ready ? kDone : kFailed;
}

} // namespace cli
