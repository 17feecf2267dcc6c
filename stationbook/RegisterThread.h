#pragma once

#include "stationbook/StationRegister.h"

#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class QThread;
class QTimer;

// The station register as a window uses it, never waiting on a network:
// sends are recorded in the laptop's file at once (a busy file waited for a
// few hundredths of a second), and a thread of its own, with its own
// connections, copies them to a team's server and answers every read. While
// the server is away the thread reads the laptop's file and tries the server
// again now and then; the operator is told once (notice()).
class RegisterThread : public QObject {
    Q_OBJECT
public:
    using Stations = QList<StationRegister::LastSend>;
    using History = QList<StationRegister::Send>;

    // `location`: a file or a postgresql:// address; empty, what the
    // console's settings name. `local`: the laptop's file; empty, the
    // station book's (both read at first use).
    RegisterThread(const QString& location, const QString& local, QObject* parent = nullptr);
    // Ends the thread at once (a server being reached is given up; a
    // statement under way on a live server ends first); the thread's
    // connections close on it. What was not yet copied stays marked in the
    // laptop's file.
    ~RegisterThread() override;

    QString location();
    bool isServer() { return StationRegister::isServer(location()); }

    // Records `send` in the laptop's file and, for a server, has it copied
    // on. False, with error(), when it could not be recorded.
    bool record(const StationRegister::Send& send);
    QString error() const { return error_; }

    // Reads on the thread; the answer comes on the window's thread to
    // `context` (dropped when it is gone) with why it failed, or empty.
    void readStations(QObject* context, std::function<void(const Stations&, const QString& error)> done);
    void readHistory(const QString& station, QObject* context,
                     std::function<void(const History&, const QString& error)> done);
    // Every station's last values (StationRegister::allLastValues).
    using Fleet = QHash<QString, StationRegister::Values>;
    void readFleet(QObject* context, std::function<void(const Fleet&, const QString& error)> done);

    // True while a team's server did not answer the thread's last try: the
    // reads come from the laptop's file.
    bool serverAway() const { return serverAway_; }

    // The server's password (the desktop's password store): used from the
    // thread's next try.
    void setServerPassword(const QString& password);

    // How long the thread waits before trying an away server again.
    void setRetryMs(int ms) { retryMs_ = ms; }

signals:
    // Said once: the server did not answer, sends are kept on this computer.
    void notice(const QString& text);

private:
    // Runs `step` on the thread, with its register opened.
    void onThread(std::function<void(StationRegister&)> step);
    // Reads with `read` on the thread; `done` gets the answer on the
    // window's thread while `context` lives.
    template <typename Answer>
    void answer(QObject* context, std::function<Answer(StationRegister&)> read,
                std::function<void(const Answer&, const QString&)> done);
    StationRegister& threadRegister();
    void tryServerAgain(StationRegister& reg);
    // The register's notice, once in the window's life.
    void tellOnce(StationRegister& reg);

    QString location_;
    bool resolved_ = false;
    QString local_;
    QString error_;
    std::unique_ptr<StationRegister> here_;   // the window's thread: the laptop's file
    QThread* thread_ = nullptr;
    QObject* worker_ = nullptr;               // lives on thread_
    std::unique_ptr<StationRegister> there_;  // used on thread_ only
    QTimer* retry_ = nullptr;                 // on thread_
    QString openError_;                       // on thread_: why there_ did not open
    qint64 lastTry_ = 0;
    int retryMs_ = 15000;
    std::atomic<bool> noticeGiven_ = false;
    std::atomic<bool> serverAway_ = false;
    std::atomic<bool> stopping_ = false;
    QMutex passwordMutex_;
    QString password_;
};
