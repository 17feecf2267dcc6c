#pragma once

#include "core/ApplicationName.h"

#include <QString>

// Every message box, the beep and the pause go through this interface, so that
// tests can answer boxes, read their texts and skip the waiting.
class Prompts {
public:
    enum class Answer { Ok, Cancel };

    virtual ~Prompts() = default;

    // Exclamation icon, one OK button, caption the application title.
    virtual void warning(const QString& text) = 0;
    // Closes the open warning box that shows `text`, as if OK were pressed:
    // the warning() that opened it returns. Nothing when there is none (the
    // operator closed it already).
    virtual void retractWarning(const QString& text) = 0;
    // No icon, one OK button, caption the application title.
    virtual void message(const QString& text) = 0;
    // No icon, buttons OK and Cancel, the given caption.
    virtual Answer okCancel(const QString& text, const QString& caption) = 0;
    // Information icon, one OK button, the given caption.
    virtual void information(const QString& text, const QString& caption) = 0;
    // The system beep.
    virtual void beep() = 0;
    // Waits the given time while the window keeps repainting.
    virtual void pause(int milliseconds) = 0;
};
