#include "app/Console.h"

#include "core/Prompts.h"
#include "devices/DevicePortLocator.h"
#include "devices/ReplugWatcher.h"
#include "send/CommandSend.h"
#include "serial/MSComm1.h"
#include "serial/SerialConnection.h"
#include "sessionlog/LogFolder.h"
#include "sessionlog/LoggingPrompts.h"
#include "sessionlog/SessionLog.h"

#include <QCoreApplication>

Console::Console(Prompts& prompts, const SessionLogOptions& log, QObject* parent)
    : QObject(parent), logOptions_(log), prompts_(&prompts)
{
    comm_ = new MSComm1(this);
    comm_->setLocator(&DevicePortLocator::system());

    // The session log sees the port's loss before anything else reacts to it,
    // and every box before it is shown.
    if (log.enabled) {
        log_ = new SessionLog({}, this);
        SessionLog::Limits limits;
        if (log.maxFileBytes > 0)
            limits.fileBytes = log.maxFileBytes;
        if (log.maxFolderBytes > 0)
            limits.folderBytes = log.maxFolderBytes;
        log_->setLimits(limits);
        log_->watchPort(*comm_);
        loggingPrompts_ = std::make_unique<LoggingPrompts>(prompts, log_);
        prompts_ = loggingPrompts_.get();
    }

    // The watch for a lost adapter hears of the loss before the box that
    // tells of it opens, so that waiting starts at once.
    replug_ = new ReplugWatcher(*comm_, DevicePortLocator::system().deviceList(), this);

    connection_ = new SerialConnection(*comm_, *prompts_, this);
    // A paced upload that lost its port ends before the port comes back.
    replug_->setReopenAllowed([this] { return !connection_->eventsHeld(); });
    // The box that told of the loss goes once the port is open again.
    connect(replug_, &ReplugWatcher::reopened, connection_, &SerialConnection::deviceBack);
    send_ = new CommandSend(*connection_, *prompts_, optionCode_, this);
    send_->setSessionLog(log_);
    connect(send_, &CommandSend::refused, this, [this](const QString& why) { prompts_->warning(why); });
    if (log_)
        log_->watchConnection(*connection_);
}

Console::~Console()
{
    if (log_)
        log_->finish();
}

QString Console::logFolder() const
{
    return logOptions_.folder.isEmpty() ? LogFolder::defaultPath() : logOptions_.folder;
}

void Console::startLog()
{
    if (!log_)
        return;
    connect(log_, &SessionLog::unavailable, this, [this](const QString& text) { prompts_->warning(text); },
            Qt::QueuedConnection);
    connect(qApp, &QCoreApplication::aboutToQuit, log_, &SessionLog::finish);
    QMetaObject::invokeMethod(log_, [this] { log_->start(logFolder()); }, Qt::QueuedConnection);
}
