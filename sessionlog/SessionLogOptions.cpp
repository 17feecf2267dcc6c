#include "sessionlog/SessionLogOptions.h"

std::optional<SessionLogOptions> SessionLogOptions::fromArguments(const QStringList& arguments, QString* error)
{
    SessionLogOptions options;
    options.enabled = true;
    bool noLog = false;
    bool logDir = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (a == QLatin1String("--no-log")) {
            noLog = true;
        } else if (a == QLatin1String("--log-dir")) {
            if (i + 1 >= arguments.size() || arguments[i + 1].isEmpty()) {
                *error = QStringLiteral("Manca la cartella dopo --log-dir.");
                return std::nullopt;
            }
            options.folder = arguments[++i];
            logDir = true;
        } else if (a.startsWith(QLatin1String("--log-dir="))) {
            options.folder = a.mid(10);
            if (options.folder.isEmpty()) {
                *error = QStringLiteral("Manca la cartella dopo --log-dir.");
                return std::nullopt;
            }
            logDir = true;
        } else {
            *error = QStringLiteral("Argomento sconosciuto: %1").arg(a);
            return std::nullopt;
        }
    }
    if (noLog && logDir) {
        *error = QStringLiteral("--no-log e --log-dir non possono essere usati insieme.");
        return std::nullopt;
    }
    if (noLog) {
        options.enabled = false;
        options.folder.clear();
    }
    return options;
}

QString SessionLogOptions::usage()
{
    return QStringLiteral("Uso: zarno-console [--log-dir CARTELLA | --no-log]\n"
                          "  --log-dir CARTELLA  scrive il registro della sessione in CARTELLA\n"
                          "  --no-log            non scrive alcun registro");
}
