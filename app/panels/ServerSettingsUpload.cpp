/*
 * Runs the server settings upload synchronously: the settings become an SMS text and a list of
 * blocks, and a small adapter lends the block-by-block run this object's progress box, port
 * writes, session log, pauses and port check. Port events are held from before the first write
 * until finish, which both the normal end and stop go through, so the running flag, the held
 * events and the progress box are reset together on either path. A broken run ends in stop, which
 * names the block it broke at and, when known, why the port went away.
 */
#include "app/panels/ServerSettingsUpload.h"

#include "commands/CommandSink.h"
#include "serial/MSComm1.h"
#include "core/Prompts.h"
#include "serial/SerialConnection.h"
#include "sessionlog/SessionLog.h"
#include "panelmodel/ServerUploadRun.h"

#include <QCoreApplication>
#include <QProgressDialog>
#include <QWidget>

ServerSettingsUpload::ServerSettingsUpload(commands::CommandSink& sink, Prompts& prompts,
                                           SerialConnection& connection, QWidget* window, QObject* parent)
    : QObject(parent), sink_(sink), prompts_(prompts), connection_(connection), comm_(connection.comm()),
      window_(window)
{
}

ServerSettingsUpload::~ServerSettingsUpload()
{
    closeProgress();
}

void ServerSettingsUpload::run(const commands::ServerSettings& settings)
{
    // running_ turns away a second start while a run is still on the stack.
    if (running_ || !comm_.PortOpen())
        return;

    const auto built = commands::serverSettingsUpload(settings);
    // A refusal is only shown: nothing is flagged, held or written.
    if (const auto* refusal = std::get_if<commands::Refusal>(&built)) {
        sink_.ShowRefusal(refusal->message);
        return;
    }
    const commands::ServerUpload& upload = std::get<commands::ServerUpload>(built);

    // Flag and hold come before the SMS is shown and before any write, so nothing the controller
    // answers is acted on until finish releases it.
    running_ = true;
    connection_.holdEvents();
    sink_.ShowSmsText(upload.sms);
    // The adapter lives on this stack frame for the length of the run and forwards each callback
    // to this object.
    struct Host : panelmodel::ServerUploadHost {
        ServerSettingsUpload& self;
        explicit Host(ServerSettingsUpload& s) : self(s) {}
        void blockStarts(int block, int blocks) override { self.showProgress(block, blocks); }
        bool write(const QByteArray& bytes) override { return self.write(bytes); }
        void blockWritten(int block, int blocks, const QByteArray& shown, bool written,
                          const QByteArray& sms) override
        {
            // With no session log set, blocks are simply not recorded.
            if (self.log_)
                self.log_->uploadBlock(block, blocks, shown, written, sms);
        }
        void pause(int milliseconds) override { self.prompts_.pause(milliseconds); }
        bool portOpen() override { return self.comm_.PortOpen(); }
    } host(*this);
    const panelmodel::ServerUploadRun::Result result = panelmodel::ServerUploadRun::run(host, upload);
    // On a broken run result.block is where it broke: a failed write is reported as during that
    // block, a port found closed before writing as before it.
    if (!result.done) {
        const int blocks = int(upload.blocks.size());
        if (result.writeFailed)
            stop(QStringLiteral("durante il blocco %1 di %2").arg(result.block).arg(blocks), true);
        else
            stop(QStringLiteral("prima del blocco %1 di %2").arg(result.block).arg(blocks), false);
        return;
    }
    // Clicks and keys that came in meanwhile reach the window while the
    // progress box still blocks it, and so are dropped.
    QCoreApplication::processEvents();
    finish();
}

QByteArray ServerSettingsUpload::shownBlock(const commands::UploadBlock& block)
{
    return panelmodel::ServerUploadRun::shownBlock(block);
}

void ServerSettingsUpload::finish()
{
    closeProgress();
    running_ = false;
    connection_.releaseEvents();
}

bool ServerSettingsUpload::write(const QByteArray& bytes)
{
    return connection_.SendToController(bytes);
}

void ServerSettingsUpload::showProgress(int block, int blocks)
{
    if (!window_)
        return;
    // Made on the first block and kept for the rest; with no window no box is shown, yet the
    // upload still runs.
    if (!progress_) {
        // Parented to the top-level window so the window-modal box blocks the whole window.
        progress_ = new QProgressDialog(window_->window());
        progress_->setObjectName(QStringLiteral("serverUploadProgress"));
        progress_->setWindowTitle(applicationTitle());
        progress_->setWindowModality(Qt::WindowModal);
        // No way to close it: the upload offers no cancelling.
        progress_->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        progress_->setCancelButton(nullptr);
        progress_->setAutoClose(false);
        progress_->setAutoReset(false);
        progress_->setMinimumDuration(0);
        progress_->setRange(0, blocks);
    }
    progress_->setLabelText(QStringLiteral("Invio dati al server: blocco %1 di %2").arg(block).arg(blocks));
    // The range counts blocks and the value counts those already sent: block 3 of 6 shows 2 of 6.
    progress_->setValue(block - 1);
    progress_->show();
}

void ServerSettingsUpload::closeProgress()
{
    if (!progress_)
        return;
    // Not in the box's own call stack: it can go at once.
    delete progress_;
    progress_ = nullptr;
}

void ServerSettingsUpload::stop(const QString& where, bool writeFailed)
{
    QCoreApplication::processEvents();
    // One loss, one box: the device's loss is told here, with the upload.
    const QString loss = connection_.takeLossWhileHeld();
    finish();
    QString text = QStringLiteral("Invio dati al server interrotto %1: la porta seriale non è più "
                                  "aperta. Riaprire la porta e ripetere l'invio.")
                       .arg(where);
    // A held loss is preferred over the port's own error text; a reason is added only after a
    // failed write or a held loss and only when not empty, so a port merely found closed gets the
    // bare message.
    const QString reason = loss.isEmpty() ? comm_.errorDescription() : loss;
    if ((writeFailed || !loss.isEmpty()) && !reason.isEmpty())
        text += QLatin1Char('\n') + reason;
    prompts_.warning(text);
}
