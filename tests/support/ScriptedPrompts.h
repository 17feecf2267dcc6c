#pragma once

#include "core/Prompts.h"

#include <QEventLoop>
#include <QList>
#include <QTimer>
#include <QString>
#include <QTimer>

#include <functional>

// Prompts for tests and benchmarks: records every box and beep, answers
// OK/Cancel boxes from a queue (OK when the queue is empty) and records
// pauses, skipping them unless realPauses is set: then each waits as the
// console's own prompts do (a local event loop ended by a precise timer).
// Warnings close at once, unless holdWarningsMs asks them to stay open as a
// real box does (the event loop running) until retracted or that time ends.
class ScriptedPrompts : public Prompts {
public:
    struct Box {
        QString kind; // "warning", "message", "okCancel", "information"
        QString text;
        QString caption;
        bool retracted = false; // a warning closed by retractWarning()
    };

    void warning(const QString& text) override
    {
        boxes.append({"warning", text, applicationTitle()});
        if (holdWarningsMs <= 0)
            return;
        const qsizetype index = boxes.size() - 1;
        QEventLoop loop;
        open_.append({index, &loop});
        if (onWarningShown)
            onWarningShown(text);
        QTimer::singleShot(holdWarningsMs, &loop, &QEventLoop::quit);
        if (!boxes[index].retracted)
            loop.exec();
        open_.removeIf([index](const OpenWarning& w) { return w.index == index; });
    }
    void retractWarning(const QString& text) override
    {
        for (const OpenWarning& w : std::as_const(open_)) {
            if (boxes[w.index].text != text || boxes[w.index].retracted)
                continue;
            boxes[w.index].retracted = true;
            w.loop->quit();
        }
    }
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
    // How long a warning stays open, waiting to be retracted; 0: not at all.
    int holdWarningsMs = 0;
    // Runs when a held warning has opened, before it waits.
    std::function<void(const QString&)> onWarningShown;

private:
    struct OpenWarning {
        qsizetype index;
        QEventLoop* loop;
    };
    QList<OpenWarning> open_;
};
