/*
 * Gives asynchronous access to the desktop's password store under one service name, through
 * QtKeychain when the build includes it. Every operation answers through a callback, where an
 * empty error text means success. Built without QtKeychain, each call answers on a later event
 * loop turn: remove reports success, the others an error. With it, probe() first looks for a known
 * store on the session bus among both running and activatable names, then tries a read. read(),
 * write() and remove() each run one job with the insecure fallback off. Failures are turned into
 * Italian texts by jobError().
 */
#include "pinstore/KeychainSecretStore.h"

#include "core/SystemError.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QTimer>

#ifdef ZARNO_HAVE_KEYCHAIN
#include <qt6keychain/keychain.h>
#endif

namespace {

// The names under which a secret store answers on the session bus.
const QStringList& storeNames()
{
    // The Secret Service name and the KWallet daemons' bus names.
    static const QStringList names{QStringLiteral("org.freedesktop.secrets"), QStringLiteral("org.kde.kwalletd6"),
                                   QStringLiteral("org.kde.kwalletd5")};
    return names;
}

#ifdef ZARNO_HAVE_KEYCHAIN
QString jobError(const QKeychain::Job& job)
{
    // No backend and not implemented share one text; other errors use the job's own text in
    // Italian, or a generic one when it is empty.
    switch (job.error()) {
    case QKeychain::AccessDeniedByUser:
        return QStringLiteral("l'accesso all'archivio delle password è stato negato");
    case QKeychain::AccessDenied:
        return QStringLiteral("l'archivio delle password ha rifiutato l'accesso");
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
        return QStringLiteral("sul desktop non c'è un archivio delle password utilizzabile");
    default:
        return job.errorString().isEmpty() ? QStringLiteral("errore sconosciuto dell'archivio delle password")
                                           : QStringLiteral("errore dell'archivio delle password (%1)")
                                                 .arg(SystemError::inItalian(job.errorString()));
    }
}
#endif

} // namespace

QString KeychainSecretStore::serviceName()
{
    return QStringLiteral("Zarno on line program - PIN delle centraline");
}

KeychainSecretStore::KeychainSecretStore(QObject* parent) : QObject(parent) {}

void KeychainSecretStore::probe(ProbeDone done)
{
#ifndef ZARNO_HAVE_KEYCHAIN
    // Deferred through the event loop so that `done` arrives after probe() returns, as it does on
    // the real path.
    QTimer::singleShot(0, this, [done] {
        done(QStringLiteral("questa console è stata compilata senza l'archivio delle password (QtKeychain)"));
    });
#else
    const QDBusConnection bus = QDBusConnection::sessionBus();
    // Without a connected session bus no store can be reached, so the bus is not queried.
    if (!bus.isConnected() || !bus.interface()) {
        QTimer::singleShot(0, this, [done] {
            done(QStringLiteral("manca la sessione D-Bus del desktop, dove risponde l'archivio delle password"));
        });
        return;
    }
    // Registered now, or started on demand by the bus.
    auto* watcher = new QDBusPendingCallWatcher(
        bus.interface()->asyncCall(QStringLiteral("ListActivatableNames")), this);
    auto* running = new QDBusPendingCallWatcher(bus.interface()->asyncCall(QStringLiteral("ListNames")), this);
    // Both replies share the counter and the merged name list; whichever arrives second decides.
    auto answered = std::make_shared<int>(0);
    auto names = std::make_shared<QStringList>();
    auto collect = [=, this](QDBusPendingCallWatcher* call) {
        // The watcher is released after the handler has run, whichever reply this is.
        call->deleteLater();
        const QDBusPendingReply<QStringList> reply = *call;
        // An invalid reply adds no names but still counts as answered, so the check is never left
        // waiting for it.
        if (reply.isValid())
            *names += reply.value();
        if (++*answered < 2)
            return;
        bool present = false;
        for (const QString& name : storeNames())
            present = present || names->contains(name);
        if (!present) {
            done(QStringLiteral("sul desktop non c'è un archivio delle password (Secret Service o KWallet)"));
            return;
        }
        // A store on the bus is not enough: QtKeychain must reach it (it
        // talks to the Secret Service only through libsecret). A read of a
        // key nobody wrote goes the whole way and changes nothing.
        auto* job = new QKeychain::ReadPasswordJob(serviceName(), this);
        job->setAutoDelete(true);
        // Without this, QtKeychain could keep the secret outside the desktop's password store.
        job->setInsecureFallback(false);
        job->setKey(QStringLiteral("verifica"));
        connect(job, &QKeychain::Job::finished, this, [done, job] {
            // EntryNotFound is success here, since the key read was never written.
            if (job->error() == QKeychain::NoError || job->error() == QKeychain::EntryNotFound)
                done(QString());
            else
                done(jobError(*job));
        });
        job->start();
    };
    connect(watcher, &QDBusPendingCallWatcher::finished, this, collect);
    connect(running, &QDBusPendingCallWatcher::finished, this, collect);
#endif
}

void KeychainSecretStore::read(const QString& key, ReadDone done)
{
#ifndef ZARNO_HAVE_KEYCHAIN
    Q_UNUSED(key);
    QTimer::singleShot(0, this, [done] { done(std::nullopt, QStringLiteral("archivio delle password non disponibile")); });
#else
    // The job is owned by this object until it finishes and then deletes itself, because
    // autoDelete is set.
    auto* job = new QKeychain::ReadPasswordJob(serviceName(), this);
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(key);
    connect(job, &QKeychain::Job::finished, this, [done, job] {
        // An absent entry gives no value and no error, so a caller can tell "nothing stored" from
        // a failure.
        if (job->error() == QKeychain::EntryNotFound)
            done(std::nullopt, QString());
        else if (job->error() != QKeychain::NoError)
            done(std::nullopt, jobError(*job));
        else
            done(job->textData(), QString());
    });
    job->start();
#endif
}

void KeychainSecretStore::write(const QString& key, const QString& secret, WriteDone done)
{
#ifndef ZARNO_HAVE_KEYCHAIN
    Q_UNUSED(key);
    Q_UNUSED(secret);
    QTimer::singleShot(0, this, [done] { done(QStringLiteral("archivio delle password non disponibile")); });
#else
    auto* job = new QKeychain::WritePasswordJob(serviceName(), this);
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(key);
    // The secret is stored as text under `key` within the service name.
    job->setTextData(secret);
    connect(job, &QKeychain::Job::finished, this,
            [done, job] { done(job->error() == QKeychain::NoError ? QString() : jobError(*job)); });
    job->start();
#endif
}

void KeychainSecretStore::remove(const QString& key, WriteDone done)
{
#ifndef ZARNO_HAVE_KEYCHAIN
    Q_UNUSED(key);
    // Without QtKeychain there is nothing to remove, so success is reported.
    QTimer::singleShot(0, this, [done] { done(QString()); });
#else
    auto* job = new QKeychain::DeletePasswordJob(serviceName(), this);
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(key);
    connect(job, &QKeychain::Job::finished, this, [done, job] {
        // An entry that was not there counts as removed.
        const bool gone = job->error() == QKeychain::NoError || job->error() == QKeychain::EntryNotFound;
        done(gone ? QString() : jobError(*job));
    });
    job->start();
#endif
}
