/*
 * A throwaway PostgreSQL cluster: the constructor finds the binaries, runs initdb in a temporary
 * folder, picks a port and starts the server, and stops at the first failure, leaving its reason
 * in problem_. Every program goes through run, which wraps it with runuser as "postgres" when the
 * process is root. running_ keeps start and stop idempotent. freeze and thaw signal the postmaster
 * and its direct children found in /proc, and requirePassword puts an hba rule in front and
 * reloads.
 */
#include "PostgresServer.h"
#include <csignal>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <sys/socket.h>
#include <netinet/in.h>
#include <unistd.h>

namespace {

// A port nobody listens on now.
int freePort()
{
    // Binding to port 0 lets the kernel choose; the socket is closed at once, so the port is free
    // only at that moment. 0 is returned if binding fails.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t size = sizeof addr;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &size) == 0)
        port = ntohs(addr.sin_port);
    ::close(fd);
    return port;
}

QString findBin()
{
    // The folder of the initdb found on PATH is used for pg_ctl and psql too.
    const QString onPath = QStandardPaths::findExecutable(QStringLiteral("initdb"));
    if (!onPath.isEmpty())
        return QFileInfo(onPath).canonicalPath();
    const QStringList versions = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    // The directory that sorts last by name is tried first.
    for (auto it = versions.crbegin(); it != versions.crend(); ++it) {
        const QString bin = QStringLiteral("/usr/lib/postgresql/%1/bin").arg(*it);
        if (QFile::exists(bin + QStringLiteral("/initdb")))
            return bin;
    }
    return {};
}

} // namespace

PostgresServer::PostgresServer()
{
    bin_ = findBin();
    if (bin_.isEmpty()) {
        problem_ = QStringLiteral("PostgreSQL is not installed (Debian package postgresql; scripts/setup.sh --test installs it)");
        return;
    }
    if (!folder_.isValid()) {
        problem_ = QStringLiteral("no temporary folder");
        return;
    }
    asPostgres_ = ::geteuid() == 0;
    // The server's user must reach its folder.
    QFile::setPermissions(folder_.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                              | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther
                                              | QFileDevice::ReadGroup | QFileDevice::ExeGroup);
    data_ = folder_.filePath(QStringLiteral("data"));
    QString output;
    // trust lets every local connection in without a password; the superuser is named postgres.
    if (!run(bin_ + QStringLiteral("/initdb"), {QStringLiteral("-D"), data_, QStringLiteral("-A"), QStringLiteral("trust"),
                                                QStringLiteral("-U"), QStringLiteral("postgres"), QStringLiteral("-E"),
                                                QStringLiteral("UTF8"), QStringLiteral("--no-sync")},
             &output)) {
        problem_ = QStringLiteral("initdb failed: ") + output;
        return;
    }
    port_ = freePort();
    if (!start())
        return;
}

PostgresServer::~PostgresServer()
{
    stop();
}

QString PostgresServer::address() const
{
    return QStringLiteral("postgresql://postgres@127.0.0.1:%1/postgres").arg(port_);
}

bool PostgresServer::run(const QString& program, const QStringList& arguments, QString* output)
{
    QProcess process;
    // Becomes "runuser -u postgres -- program arguments...".
    if (asPostgres_) {
        process.setProgram(QStringLiteral("runuser"));
        process.setArguments(QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"), program} + arguments);
    } else {
        process.setProgram(program);
        process.setArguments(arguments);
    }
    process.setWorkingDirectory(folder_.path());
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start();
    // After two minutes the process is killed; it then does not exit normally, so run returns
    // false.
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
    }
    if (output)
        *output = QString::fromLocal8Bit(process.readAll());
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

bool PostgresServer::start()
{
    if (running_)
        return true;
    QString output;
    const QString options = QStringLiteral("-p %1 -k %2 -c listen_addresses=127.0.0.1 -c fsync=off").arg(port_).arg(folder_.path());
    // -w makes pg_ctl wait until the server accepts connections.
    if (!run(bin_ + QStringLiteral("/pg_ctl"), {QStringLiteral("-D"), data_, QStringLiteral("-o"), options, QStringLiteral("-w"),
                                                QStringLiteral("-l"), folder_.filePath(QStringLiteral("server.log")),
                                                QStringLiteral("start")},
             &output)) {
        // On failure the server log is added to the problem text.
        QFile log(folder_.filePath(QStringLiteral("server.log")));
        if (log.open(QIODevice::ReadOnly))
            output += QString::fromLocal8Bit(log.readAll());
        problem_ = QStringLiteral("pg_ctl start failed: ") + output;
        return false;
    }
    running_ = true;
    return true;
}

bool PostgresServer::stop()
{
    if (!running_)
        return true;
    // running_ is cleared first, so the destructor does not try again after a failed stop.
    running_ = false;
    return run(bin_ + QStringLiteral("/pg_ctl"), {QStringLiteral("-D"), data_, QStringLiteral("-m"), QStringLiteral("fast"),
                                                  QStringLiteral("-w"), QStringLiteral("stop")});
}

bool PostgresServer::sql(const QString& statement, QString* output)
{
    // -X skips psqlrc, -A and -t give bare unaligned rows, and ON_ERROR_STOP makes an SQL error
    // exit nonzero, so sql returns false.
    return run(bin_ + QStringLiteral("/psql"), {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-A"),
                                                QStringLiteral("-t"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                                                QStringLiteral("-h"), QStringLiteral("127.0.0.1"), QStringLiteral("-p"),
                                                QString::number(port_), QStringLiteral("-U"), QStringLiteral("postgres"),
                                                QStringLiteral("-d"), QStringLiteral("postgres"), QStringLiteral("-c"),
                                                statement},
               output);
}

bool PostgresServer::signalAll(int signal)
{
    QFile pidFile(data_ + QStringLiteral("/postmaster.pid"));
    if (!pidFile.open(QIODevice::ReadOnly))
        return false;
    const pid_t postmaster = pid_t(pidFile.readLine().trimmed().toLongLong());
    if (postmaster <= 0)
        return false;
    // The postmaster and its children (the sessions, the background workers).
    QList<pid_t> all{postmaster};
    const QDir proc(QStringLiteral("/proc"));
    for (const QString& entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const pid_t pid = pid_t(entry.toLongLong(&number));
        if (!number)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        // "pid (comm) state ppid ...": the name may hold spaces.
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields.at(1).toLongLong() == postmaster)
            all.append(pid);
    }
    bool ok = true;
    for (pid_t pid : all)
        ok = ::kill(pid, signal) == 0 && ok;
    return ok;
}

bool PostgresServer::freeze()
{
    return signalAll(SIGSTOP);
}

bool PostgresServer::thaw()
{
    return signalAll(SIGCONT);
}

bool PostgresServer::requirePassword(const QString& user)
{
    QFile hba(data_ + QStringLiteral("/pg_hba.conf"));
    if (!hba.open(QIODevice::ReadOnly))
        return false;
    const QByteArray rest = hba.readAll();
    hba.close();
    if (!hba.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // pg_hba.conf is read top-down and the first match wins, so the new first line applies to that
    // user only.
    hba.write(QStringLiteral("host all %1 127.0.0.1/32 scram-sha-256\n").arg(user).toUtf8() + rest);
    hba.close();
    // reload makes the server reread pg_hba.conf without a restart.
    return run(bin_ + QStringLiteral("/pg_ctl"), {QStringLiteral("-D"), data_, QStringLiteral("reload")});
}
