#pragma once

#include <QString>
#include <QTemporaryDir>

// A PostgreSQL server of the test's own: a cluster made in a temporary
// folder (initdb, trust on 127.0.0.1), started with pg_ctl on a free port
// and stopped with the object. PostgreSQL refuses to run as root: as root it
// runs as the "postgres" user Debian's package creates. problem() says why
// there is none (the package missing), for a clear skip.
class PostgresServer {
public:
    PostgresServer();
    ~PostgresServer();

    QString problem() const { return problem_; }
    // postgresql://postgres@127.0.0.1:PORT/postgres
    QString address() const;
    int port() const { return port_; }

    bool stop();
    bool start();

    // Runs `statement` as the superuser (psql); its output in `output`.
    bool sql(const QString& statement, QString* output = nullptr);
    // Every process of the server stopped (SIGSTOP) or let go on
    // (SIGCONT): a server that froze after taking its connections.
    bool freeze();
    bool thaw();
    // Connections from 127.0.0.1 as `user` must give its password
    // (scram-sha-256); the others stay trusted.
    bool requirePassword(const QString& user);

private:
    bool run(const QString& program, const QStringList& arguments, QString* output = nullptr);
    bool signalAll(int signal);

    QTemporaryDir folder_;
    QString bin_;
    QString data_;
    int port_ = 0;
    bool asPostgres_ = false;
    bool running_ = false;
    QString problem_;
};
