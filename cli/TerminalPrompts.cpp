/*
 * Turns the prompt calls into single lines on stderr, with Cancel as the only answer to okCancel,
 * a pause that keeps the event loop running, and a no-echo terminal read for secrets.
 */
#include "cli/TerminalPrompts.h"

#include <cstdio>
#include <string>
#include <termios.h>
#include <unistd.h>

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
    // Slices are at most 50 ms, each in a fresh event loop: a 120 ms pause runs 50, 50 and 20 ms,
    // checking stopAsked before each.
    while (!deadline.hasExpired()) {
        if (stopAsked_ && stopAsked_())
            return;
        QEventLoop loop;
        QTimer::singleShot(int(std::min<qint64>(deadline.remainingTime(), 50)), Qt::PreciseTimer, &loop,
                           &QEventLoop::quit);
        loop.exec();
    }
}

std::optional<QString> TerminalPrompts::secret(const QString& question)
{
    if (::isatty(STDIN_FILENO) != 1)
        return std::nullopt;
    std::fputs(question.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
    termios saved {};
    const bool quiet = ::tcgetattr(STDIN_FILENO, &saved) == 0;
    // If the terminal settings cannot be read, echo stays on; TCSAFLUSH also drops any input typed
    // before the prompt.
    if (quiet) {
        termios silent = saved;
        silent.c_lflag &= ~tcflag_t(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &silent);
    }
    std::string typed;
    bool ended = true;
    for (char c = 0; ::read(STDIN_FILENO, &c, 1) == 1;) {
        if (c == '\n') {
            ended = false;
            break;
        }
        typed.push_back(c);
    }
    if (quiet)
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    std::fputs("\n", stderr);
    // Input that ends, or a read that fails, before a newline gives nothing; the bytes read so far
    // are dropped.
    if (ended)
        return std::nullopt;
    return QString::fromLocal8Bit(typed);
}
