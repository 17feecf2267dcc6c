/*
 * Formats the usage lines for a list of command-line options in two passes: the first builds each
 * option's name column and measures the widest, and the second pads every name to it.
 */
#include "core/OptionHelp.h"

#include <QStringList>

#include <algorithm>

QString optionHelp(const QList<QCommandLineOption>& options)
{
    QStringList names;
    qsizetype widest = 0;
    for (const QCommandLineOption& option : options) {
        QStringList dashed;
        for (const QString& name : option.names())
            dashed << (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
        QString shown = dashed.join(QStringLiteral(", "));
        if (!option.valueName().isEmpty())
            shown += QLatin1Char(' ') + option.valueName();
        widest = std::max(widest, shown.size());
        names << shown;
    }
    QStringList lines;
    for (qsizetype i = 0; i < options.size(); ++i)
        lines << QStringLiteral("  ") + names[i].leftJustified(widest + 2) + options[i].description();
    return lines.join(QLatin1Char('\n'));
}
