#pragma once

#include "core/Prompts.h"

#include <QPointer>

class SessionLog;

// Prompts that record in the session log every box before it is shown (and
// the answer to an OK/Cancel box), then leave it to the prompts they wrap.
class LoggingPrompts : public Prompts {
public:
    LoggingPrompts(Prompts& inner, SessionLog* log);

    void warning(const QString& text) override;
    void retractWarning(const QString& text) override;
    void message(const QString& text) override;
    Answer okCancel(const QString& text, const QString& caption) override;
    void information(const QString& text, const QString& caption) override;
    void beep() override;
    void pause(int milliseconds) override;

private:
    Prompts& inner_;
    QPointer<SessionLog> log_;
};
