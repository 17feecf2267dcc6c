#include "cli/TerminalPrompts.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>

#include <cstdio>

void TerminalPrompts::line(const QString& text)
{
    QString one = text;
    one.replace(QLatin1Char('\n'), QStringLiteral(" | "));
    std::fprintf(stderr, "%s\n", one.toLocal8Bit().constData());
    std::fflush(stderr);
}

void TerminalPrompts::warning(const QString& text)
{
    line(text);
}

void TerminalPrompts::message(const QString& text)
{
    line(text);
}

Prompts::Answer TerminalPrompts::okCancel(const QString& text, const QString&)
{
    line(text);
    return Answer::Cancel;
}

void TerminalPrompts::information(const QString& text, const QString&)
{
    line(text);
}

void TerminalPrompts::pause(int milliseconds)
{
    // A short slice at a time, so that a stop asked meanwhile ends the wait.
    const QDeadlineTimer deadline(milliseconds, Qt::PreciseTimer);
    while (!deadline.hasExpired()) {
        if (stopAsked_ && stopAsked_())
            return;
        QEventLoop loop;
        QTimer::singleShot(int(std::min<qint64>(deadline.remainingTime(), 50)), Qt::PreciseTimer, &loop,
                           &QEventLoop::quit);
        loop.exec();
    }
}
