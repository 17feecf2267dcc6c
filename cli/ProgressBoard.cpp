/*
 * Shows a batch's progress from several port threads at once. Every public method holds the mutex.
 * On a terminal, the text of each port's line is kept in a map, and the whole block is redrawn on
 * stderr after every change. A redraw first moves the cursor up one line per port, erasing each
 * line, then prints the block again. When output is piped, command() prints one tab-separated line
 * to stdout, state() only stores its text, and message() prints to stderr.
 */
#include "cli/ProgressBoard.h"

#include <cstdio>

namespace {

void print(std::FILE* to, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), to);
}

} // namespace

ProgressBoard::ProgressBoard(const QStringList& ports, bool terminal) : ports_(ports), terminal_(terminal)
{
    // Every port starts as "in attesa" until its first command or state.
    for (const QString& port : ports_)
        lines_.insert(port, QStringLiteral("in attesa"));
}

ProgressBoard::~ProgressBoard()
{
    const QMutexLocker lock(&mutex_);
    // The block is erased when the board goes away, so later output starts where the block began.
    clear();
}

void ProgressBoard::clear()
{
    // Nothing is erased before the first draw, or when output is piped.
    if (!terminal_ || !drawn_)
        return;
    // Up to the first port's line, every line cleared.
    for (qsizetype i = 0; i < ports_.size(); ++i)
        print(stderr, QStringLiteral("\033[1A\r\033[K"));
    drawn_ = false;
    std::fflush(stderr);
}

void ProgressBoard::redraw()
{
    if (!terminal_)
        return;
    // The old block is erased first, so the new one takes its place instead of being printed below
    // it.
    clear();
    for (const QString& port : std::as_const(ports_))
        print(stderr, QStringLiteral("%1: %2\n").arg(port, lines_.value(port)));
    drawn_ = true;
    std::fflush(stderr);
}

void ProgressBoard::command(const QString& port, const QString& station, int number, int total,
                            const QString& caption)
{
    const QMutexLocker lock(&mutex_);
    if (!terminal_) {
        print(stdout, QStringLiteral("%1\t%2\tcomando %3 di %4\t%5\n").arg(port, station).arg(number).arg(total).arg(caption));
        std::fflush(stdout);
        return;
    }
    lines_.insert(port, QStringLiteral("\"%1\", comando %2 di %3: %4").arg(station).arg(number).arg(total).arg(caption));
    redraw();
}

void ProgressBoard::state(const QString& port, const QString& text)
{
    const QMutexLocker lock(&mutex_);
    // When piped, the text is only stored, because redraw() returns at once.
    lines_.insert(port, text);
    redraw();
}

void ProgressBoard::message(const QString& text)
{
    const QMutexLocker lock(&mutex_);
    clear();
    QString one = text;
    // Newlines become " | ". Each message then takes exactly one line above the block, whose
    // erasing counts only the ports' lines.
    one.replace(QLatin1Char('\n'), QStringLiteral(" | "));
    print(stderr, one + QLatin1Char('\n'));
    std::fflush(stderr);
    redraw();
}
