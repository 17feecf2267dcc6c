#pragma once

#include "panelmodel/ProfileSend.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <functional>

class Panels;
class Prompts;
class QWidget;

// The window's side of a profile's send: the progress window with its Stop,
// and the end told in a message box. What is sent, in what order and with
// what pauses is the send's (ProfileRun), as the buttons' own presses.
class ProfileSender {
public:
    using Outcome = panelmodel::ProfileSend::Outcome;
    using Result = panelmodel::ProfileSend::Result;

    ProfileSender(Panels& panels, Prompts& prompts, QWidget* window);

    // Sends the ticked items of `send` in order and tells the operator how
    // it ended. With a `record`, each command's outcome and times are
    // written into it; `ended` runs once the send has ended, before the end
    // message, and what it returns (the register's word) closes that message.
    Result send(panelmodel::ProfileSend& send, const QList<int>& ticked, int pauseMs, SendRecord* record = nullptr,
                const std::function<QString(const Result&)>& ended = {});

    // Live pauses wait in a loop that takes the operator's clicks and keys,
    // so that Stop ends a pause at once; otherwise the pauses go through the
    // prompts (which tests skip), and Stop is seen when a pause has ended.
    void setLivePauses(bool live) { livePauses_ = live; }

    // The last send's progress window, while it is open (for tests).
    QWidget* progressWindow() const;

private:
    Panels& panels_;
    Prompts& prompts_;
    QPointer<QWidget> window_;
    QPointer<QWidget> progress_;
    bool livePauses_ = false;
};
