#pragma once

#include "commands/WebCommands.h"
#include "panelmodel/ServerUploadRun.h"

#include <QObject>
#include <QPointer>
#include <QString>

class MSComm1;
class Prompts;
class SerialConnection;
class SessionLog;
class QProgressDialog;
class QWidget;
namespace commands { class CommandSink; }

// The paced upload of the web server settings: "PJ" and the blocks G1 to G6
// written straight to the port, one second apart. While it runs a modal
// progress box covers the window, which keeps repainting; nothing else can be
// sent and no port event is acted on: what the controller answers meanwhile
// reaches the pane when the last block has gone. It stops with one warning as
// soon as the port is found closed.
class ServerSettingsUpload : public QObject {
    Q_OBJECT
public:
    ServerSettingsUpload(commands::CommandSink& sink, Prompts& prompts, SerialConnection& connection,
                         QWidget* window, QObject* parent = nullptr);
    ~ServerSettingsUpload() override;

    // Runs the whole upload and returns when it has ended. Nothing at all
    // happens while the port is closed or another upload runs.
    void run(const commands::ServerSettings& settings);

    bool running() const { return running_; }

    // The session log that records each block (none: null). The block that
    // carries the FTP password is recorded with the password masked.
    void setSessionLog(SessionLog* log) { log_ = log; }
    // A block as the log shows it: the password's bytes each as '*'.
    static QByteArray shownBlock(const commands::UploadBlock& block);

    // The pause after each write but the last.
    static constexpr int kPauseMs = panelmodel::ServerUploadRun::kPauseMs;

private:
    bool write(const QByteArray& bytes);
    void showProgress(int block, int blocks);
    void closeProgress();
    // Ends a broken upload: `where` tells the block it broke at.
    void stop(const QString& where, bool writeFailed);
    // Ends the upload, broken or not: the port's events are acted on again.
    void finish();

    commands::CommandSink& sink_;
    Prompts& prompts_;
    SerialConnection& connection_;
    MSComm1& comm_;
    QPointer<QWidget> window_;
    QProgressDialog* progress_ = nullptr;
    bool running_ = false;
    SessionLog* log_ = nullptr;
};
