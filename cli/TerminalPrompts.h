#pragma once

#include "core/Prompts.h"

#include <QString>

#include <functional>
#include <optional>

// The prompts of zarno-cli: no box, no answer awaited. What a box would say
// goes to stderr on one line; a pause runs the event loop, so that the port's
// replies arrive meanwhile, and ends early when `stopAsked` says so.
class TerminalPrompts : public Prompts {
public:
    explicit TerminalPrompts(std::function<bool()> stopAsked = {}) : stopAsked_(std::move(stopAsked)) {}

    void warning(const QString& text) override;

    // A line written to the terminal stays written.

    void retractWarning(const QString&) override {}
    void message(const QString& text) override;
    // Nothing is asked on a terminal: Cancel, the answer that changes nothing.
    Answer okCancel(const QString& text, const QString& caption) override;
    void information(const QString& text, const QString& caption) override;
    void beep() override {}
    void pause(int milliseconds) override;

    // One message on one line of stderr.
    static void line(const QString& text);
    // A secret typed on the terminal without echo, after `question` on
    // stderr; nothing when standard input is no terminal or has ended.
    static std::optional<QString> secret(const QString& question);

private:
    std::function<bool()> stopAsked_;
};
