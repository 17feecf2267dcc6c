/*
 * Forwards every prompt to the wrapped prompts. Before a box is shown it writes the box's Italian
 * kind, caption and text to the session log, and after an OK/Cancel box it writes the answer. The
 * log is held through a QPointer, so logging stops once that object is destroyed. beep, pause and
 * retractWarning pass straight through without being logged.
 */
#include "sessionlog/LoggingPrompts.h"

#include "sessionlog/SessionLog.h"

LoggingPrompts::LoggingPrompts(Prompts& inner, SessionLog* log) : inner_(inner), log_(log) {}

void LoggingPrompts::warning(const QString& text)
{
    if (log_)
        log_->boxShown(QStringLiteral("Avviso"), QString(), text);
    inner_.warning(text);
}

void LoggingPrompts::retractWarning(const QString& text)
{
    inner_.retractWarning(text);
}

void LoggingPrompts::message(const QString& text)
{
    if (log_)
        log_->boxShown(QStringLiteral("Messaggio"), QString(), text);
    inner_.message(text);
}

Prompts::Answer LoggingPrompts::okCancel(const QString& text, const QString& caption)
{
    if (log_)
        log_->boxShown(QStringLiteral("Domanda"), caption, text);
    // The answer can only be logged after the wrapped box returns it.
    const Answer answer = inner_.okCancel(text, caption);
    if (log_)
        log_->boxAnswered(answer == Answer::Ok ? QStringLiteral("OK") : QStringLiteral("Annulla"));
    return answer;
}

void LoggingPrompts::information(const QString& text, const QString& caption)
{
    // A caption equal to the application title is logged as no caption.
    if (log_)
        log_->boxShown(QStringLiteral("Informazione"), caption == applicationTitle() ? QString() : caption, text);
    inner_.information(text, caption);
}

void LoggingPrompts::beep()
{
    inner_.beep();
}

void LoggingPrompts::pause(int milliseconds)
{
    inner_.pause(milliseconds);
}
