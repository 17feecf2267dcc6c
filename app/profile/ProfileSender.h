#pragma once

#include "dialogs/ProfileAsker.h"

#include <QList>
#include <QPointer>
#include <QString>

class MSComm1;
class Panels;
class Prompts;
class ProfileSendProgress;
class QWidget;
struct PanelCommand;
namespace commands { class CommandSink; }

// Sends what the panels' inputs build, command by command, as the operator
// would press the buttons one after the other, with a pause between them.
// Commands that erase or reset something on the controller, and the fixed
// tests and queries that read no input, are never part of it.
class ProfileSender {
public:
    struct Item {
        const PanelCommand* command = nullptr;
        ProfileSendRow row;
    };
    enum class Outcome { Done, NothingTicked, PortClosedBefore, Refused, Stopped, PortClosed };
    struct Result {
        Outcome outcome = Outcome::Done;
        int sent = 0;
        int total = 0;
    };

    ProfileSender(Panels& panels, MSComm1& comm, Prompts& prompts, commands::CommandSink& sink, QWidget* window);

    // The commands the inputs build now, grouped by panel in `panelOrder`
    // (each panel's objectName and title, in list order).
    // `left` gets the captions of commands left out because their inputs
    // build nothing at the moment.
    QList<Item> plan(const QList<std::pair<QString, QString>>& panelOrder, QStringList* left = nullptr);

    // Sends the ticked items in order. Every one is built first: a refusal
    // shows the builders' texts and nothing is written. The pause follows
    // each command but the last; the server settings upload keeps its own.
    // Tells the operator how it ended.
    Result send(const QList<Item>& items, const QList<int>& ticked, int pauseMs);

    // Live pauses wait in a loop that takes the operator's clicks and keys,
    // so that Stop ends a pause at once; otherwise the pauses go through the
    // prompts (which tests skip), and Stop is seen when a pause has ended.
    void setLivePauses(bool live) { livePauses_ = live; }

    // The last send's progress window, while it is open (for tests).
    QWidget* progressWindow() const;

    // What goes on the line, readable: printable characters as they are,
    // others as <hex>.
    static QString readableBytes(const std::string& bytes);

private:
    void pause(int milliseconds, ProfileSendProgress& progress);

    Panels& panels_;
    MSComm1& comm_;
    Prompts& prompts_;
    commands::CommandSink& sink_;
    QPointer<QWidget> window_;
    QPointer<QWidget> progress_;
    bool livePauses_ = false;
};
