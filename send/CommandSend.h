#pragma once

#include "commands/Command.h"
#include "commands/WebCommands.h"
#include "panelmodel/BuiltCommand.h"
#include "sessionlog/SessionLog.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <string>

class Prompts;
class SerialConnection;


// The one way commands reach the controller, for the window's buttons, its
// profile send and zarno-cli alike: a press is logged with its button, its
// command built at that moment, the option code kept, its bytes written
// through the connection's one write path. The server settings upload runs
// here too, block by block with its pauses. Whoever shows the SMS box, a
// refusal or the upload's progress listens to the signals; the waits go
// through `prompts` (the window keeps repainting, tests skip them) or, when
// live, through a loop that a stop or the port's closing ends at once.
class CommandSend : public QObject {
    Q_OBJECT
public:
    CommandSend(SerialConnection& connection, Prompts& prompts, std::string& optionCode, QObject* parent = nullptr);

    // The session log that records each press (none: null).
    void setSessionLog(SessionLog* log) { log_ = log; }
    // The withheld values (the PIN, the password) the command just built
    // carries: masked in what the session log records of it.
    void setSecrets(std::function<QStringList()> secrets) { secrets_ = std::move(secrets); }

    const std::string& optionCode() const { return optionCode_; }
    SerialConnection& connection() const { return connection_; }
    // The server settings upload is running: nothing else is sent meanwhile.
    bool busy() const { return uploading_; }

    // A press of `origin`'s button: `build` runs now and what it built is
    // delivered. True when a command's bytes (all the upload's blocks) were
    // written.
    bool press(const SessionLog::Origin& origin, const std::function<BuiltCommand()>& build);
    // Delivers what was built, without a press around it.
    bool deliver(const BuiltCommand& built);
    // Whether the last upload broke after its first block was written (the
    // controller holds part of it).
    bool lastUploadPartial() const { return uploadPartial_; }

    // A stop asked (the progress window's Stop, a signal): looked at before
    // each command of a paced send and ending its waits.
    void stop();
    bool stopAsked();
    void clearStop() { stopAsked_ = false; }
    // Live waits end at once at a stop or when the port closes; otherwise
    // they go through the prompts.
    void setLivePauses(bool live) { livePauses_ = live; }
    bool livePauses() const { return livePauses_; }
    // A paced send's pause: ended early by a stop or the port's closing.
    void wait(int ms);

signals:
    // The SMS text of the command delivered (the SMS box shows it).
    void smsText(const QString& text);
    // Why a press was refused (a warning box shows it).
    void refused(const QString& message);
    // A command delivered: its bytes, written or not (the port closed), and its SMS text.
    void delivered(const QByteArray& text, const QByteArray& sms);
    // The server settings upload: block `block` of `blocks` goes now; it ended.
    void uploadBlock(int block, int blocks);
    void uploadEnded();
    // A paced send: item `item` goes now as command `number` of `total`,
    // `pauseAfter` follows it; it ended (`sent`: its bytes were written).
    void commandStarts(int item, int number, int total, int pauseAfter);
    void commandEnded(int item, bool sent);
    void stopRequested();

private:
    bool write(const commands::Command& command);
    bool upload(const commands::ServerSettings& settings);
    // Writes the blocks; where it broke (0: it did not).
    int writeBlocks(const commands::ServerUpload& upload, bool* writeFailed);
    // A live wait of `ms`, ended early by a stop or the port's closing when `stoppable`.
    void waitUntil(int ms, bool stoppable);

    SerialConnection& connection_;
    Prompts& prompts_;
    std::string& optionCode_;
    SessionLog* log_ = nullptr;
    std::function<QStringList()> secrets_;
    bool uploading_ = false;
    bool uploadPartial_ = false;
    bool stopAsked_ = false;
    bool livePauses_ = false;
};

