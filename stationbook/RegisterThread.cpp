#include "stationbook/RegisterThread.h"

#include <QDateTime>
#include <QThread>
#include <QTimer>

namespace {

// The window waits on a busy file a few hundredths of a second at most.
constexpr int kWindowWaitMs = 50;
// The thread may wait longer: nobody watches it.
constexpr int kThreadWaitMs = 5000;

} // namespace

RegisterThread::RegisterThread(const QString& location, const QString& local, QObject* parent)
    : QObject(parent), location_(location), local_(local)
{
}

RegisterThread::~RegisterThread()
{
    if (thread_) {
        // What waits stays marked in the laptop's file for the next session;
        // the thread's parts go on the thread itself, as it ends.
        stopping_ = true;
        thread_->quit();
        thread_->wait();
        delete worker_;
        delete thread_;
    }
}

QString RegisterThread::location()
{
    if (!resolved_) {
        // At first use: the program has its name by then, and with it its
        // data folder.
        if (local_.isEmpty())
            local_ = StationRegister::defaultPath();
        if (location_.isEmpty())
            location_ = StationRegister::configured(local_);
        resolved_ = true;
    }
    return location_;
}

bool RegisterThread::record(const StationRegister::Send& send)
{
    error_.clear();
    if (const QString problem = StationRegister::locationProblem(location()); !problem.isEmpty()) {
        error_ = problem;
        return false;
    }
    if (!here_) {
        const QString where = location();
        here_ = std::make_unique<StationRegister>(where, local_);
        here_->setWaitMs(kWindowWaitMs);
        if (!here_->openLocal()) {
            error_ = here_->error();
            // Tried again at the next send: the file may be free by then.
            here_.reset();
            return false;
        }
    }
    StationRegister::Send recorded = send;
    if (!here_->record(recorded)) {
        error_ = here_->error();
        return false;
    }
    if (isServer())
        onThread([this](StationRegister& reg) { tryServerAgain(reg); });
    return true;
}

void RegisterThread::readStations(QObject* context, std::function<void(const Stations&, const QString&)> done)
{
    answer<Stations>(context, [](StationRegister& reg) { return reg.stations(); }, std::move(done));
}

void RegisterThread::readHistory(const QString& station, QObject* context,
                                 std::function<void(const History&, const QString&)> done)
{
    answer<History>(context, [station](StationRegister& reg) { return reg.history(station); }, std::move(done));
}

void RegisterThread::readFleet(QObject* context, std::function<void(const Fleet&, const QString&)> done)
{
    answer<Fleet>(context, [](StationRegister& reg) { return reg.allLastValues(); }, std::move(done));
}

template <typename Answer>
void RegisterThread::answer(QObject* context, std::function<Answer(StationRegister&)> read,
                            std::function<void(const Answer&, const QString&)> done)
{
    const QPointer<QObject> guard(context);
    onThread([this, guard, read, done](StationRegister& reg) {
        tryServerAgain(reg);
        const Answer answered = reg.isOpen() ? read(reg) : Answer();
        const QString error = reg.isOpen() ? reg.error() : openError_;
        QMetaObject::invokeMethod(this, [guard, done, answered, error] {
            if (guard)
                done(answered, error);
        }, Qt::QueuedConnection);
    });
}

void RegisterThread::onThread(std::function<void(StationRegister&)> step)
{
    location(); // read on this thread: the settings belong to it
    if (!thread_) {
        thread_ = new QThread;
        thread_->setObjectName(QStringLiteral("registro"));
        worker_ = new QObject;
        worker_->moveToThread(thread_);
        // Run on the thread as it ends, whatever steps were still queued:
        // its connections are closed where they were made.
        connect(thread_, &QThread::finished, worker_, [this] {
            delete retry_;
            retry_ = nullptr;
            there_.reset();
        }, Qt::DirectConnection);
        thread_->start();
    }
    QMetaObject::invokeMethod(worker_, [this, step] { step(threadRegister()); }, Qt::QueuedConnection);
}

StationRegister& RegisterThread::threadRegister()
{
    if (there_ && !there_->isOpen()) {
        // Neither the server nor the file opened last time: tried afresh.
        delete retry_;
        retry_ = nullptr;
        there_.reset();
    }
    if (!there_) {
        there_ = std::make_unique<StationRegister>(location_, local_);
        there_->setWaitMs(kThreadWaitMs);
        there_->setStop(&stopping_);
        {
            const QMutexLocker lock(&passwordMutex_);
            there_->setPassword(password_);
        }
        lastTry_ = QDateTime::currentMSecsSinceEpoch();
        if (!there_->open())
            openError_ = there_->error();
        serverAway_ = StationRegister::isServer(location_) && !there_->serverUp();
        tellOnce(*there_);
        if (StationRegister::isServer(location_)) {
            // An away server is tried again now and then, so that what this
            // computer kept reaches it without anybody asking.
            retry_ = new QTimer;
            retry_->setInterval(retryMs_);
            QObject::connect(retry_, &QTimer::timeout, worker_, [this] {
                if (there_ && !there_->serverUp())
                    tryServerAgain(*there_);
            });
            retry_->start();
        }
    }
    return *there_;
}

void RegisterThread::setServerPassword(const QString& password)
{
    const QMutexLocker lock(&passwordMutex_);
    password_ = password;
    // Asked again at the next step, with it.
    lastTry_ = 0;
}

void RegisterThread::tryServerAgain(StationRegister& reg)
{
    if (!StationRegister::isServer(location_))
        return;
    {
        const QMutexLocker lock(&passwordMutex_);
        reg.setPassword(password_);
    }
    // An away server is not asked again at every step: each try may wait
    // its whole connect timeout, and the steps behind it with it.
    const qint64 at = QDateTime::currentMSecsSinceEpoch();
    if (!reg.serverUp() && at - lastTry_ < retryMs_)
        return;
    if (!reg.serverUp())
        lastTry_ = at;
    serverAway_ = !reg.sendOn();
    tellOnce(reg);
}

void RegisterThread::tellOnce(StationRegister& reg)
{
    // The register itself says it once; a register opened afresh would say
    // it again.
    if (const QString text = reg.takeNotice(); !text.isEmpty() && !noticeGiven_.exchange(true))
        emit notice(text);
}
