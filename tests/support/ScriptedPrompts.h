#pragma once

#include "core/Prompts.h"

#include <QEventLoop>
#include <QList>
#include <QTimer>
#include <QString>

#include <functional>

// Prompts for tests and benchmarks: records every box and beep, answers
// OK/Cancel boxes from a queue (OK when the queue is empty) and records
// pauses, skipping them unless realPauses is set: then each waits as the
// console's own prompts do (a local event loop ended by a precise timer).
class ScriptedPrompts : public Prompts {
public:
    struct Box {
        QString kind; // "warning", "message", "okCancel", "information"
        QString text;
        QString caption;
    };

    void warning(const QString& text) override { boxes.append({"warning", text, applicationTitle()}); }
    void message(const QString& text) override { boxes.append({"message", text, applicationTitle()}); }
    Answer okCancel(const QString& text, const QString& caption) override
    {
        boxes.append({"okCancel", text, caption});
        return answers.isEmpty() ? Answer::Ok : answers.takeFirst();
    }
    void information(const QString& text, const QString& caption) override
    {
        boxes.append({"information", text, caption});
    }
    void beep() override { ++beeps; }
    void pause(int milliseconds) override
    {
        pauses.append(milliseconds);
        if (onPause)
            onPause(milliseconds);
        if (realPauses) {
            QEventLoop loop;
            QTimer::singleShot(milliseconds, Qt::PreciseTimer, &loop, &QEventLoop::quit);
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        }
    }

    QList<Box> boxes;
    QList<Answer> answers;
    QList<int> pauses;
    int beeps = 0;
    bool realPauses = false;
    // Runs in place of each pause, after it is recorded.
    std::function<void(int)> onPause;
};
