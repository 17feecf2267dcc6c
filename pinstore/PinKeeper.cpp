#include "pinstore/PinKeeper.h"

#include "stationbook/PhoneNumber.h"
#include "pinstore/SecretStore.h"

#include <QPointer>
#include <QTimer>

PinKeeper::PinKeeper(SecretStore* store, QObject* parent)
    : QObject(parent),
      store_(store),
      whyNot_(store ? QStringLiteral("verifica dell'archivio delle password in corso")
                    : QStringLiteral("nessun archivio delle password in uso"))
{
}

void PinKeeper::checkStore()
{
    if (!store_) {
        QTimer::singleShot(0, this, [this] { emit storeChecked(false, whyNot_); });
        return;
    }
    QPointer<PinKeeper> self(this);
    store_->probe([self](const QString& reason) {
        if (!self)
            return;
        self->storeReady_ = reason.isEmpty();
        self->whyNot_ = reason;
        emit self->storeChecked(self->storeReady_, self->whyNot_);
    });
}

QString PinKeeper::keyOf(const QString& number)
{
    return QStringLiteral("PIN %1").arg(PhoneNumber::cleaned(number));
}

std::optional<QString> PinKeeper::sessionPin(const QString& number) const
{
    const auto found = session_.constFind(keyOf(number));
    if (found == session_.constEnd())
        return std::nullopt;
    return *found;
}

void PinKeeper::recall(const QString& number,
                       std::function<void(const std::optional<QString>& pin, const QString& error)> done)
{
    if (const auto pin = sessionPin(number); pin || !store_ || !storeReady_) {
        QTimer::singleShot(0, this, [done, pin] { done(pin, QString()); });
        return;
    }
    QPointer<PinKeeper> self(this);
    const QString key = keyOf(number);
    store_->read(key, [self, key, done](const std::optional<QString>& pin, const QString& error) {
        if (!self)
            return;
        if (pin)
            self->session_.insert(key, *pin);
        done(pin, error.isEmpty() ? QString() : QStringLiteral("PIN salvato non letto: %1.").arg(error));
    });
}

void PinKeeper::keep(const QString& number, const QString& pin, bool remember,
                     std::function<void(const QString& error)> done)
{
    const QString key = keyOf(number);
    session_.insert(key, pin);
    if (!store_ || !storeReady_) {
        const QString error = remember ? QStringLiteral("Il PIN resta solo per questa sessione: %1.").arg(whyNot_)
                                       : QString();
        QTimer::singleShot(0, this, [done, error] { done(error); });
        return;
    }
    QPointer<PinKeeper> self(this);
    auto finished = [self, done, remember](const QString& error) {
        if (!self)
            return;
        if (error.isEmpty())
            done(QString());
        else if (remember)
            done(QStringLiteral("Il PIN non è stato salvato nell'archivio delle password: %1.").arg(error));
        else
            done(QStringLiteral("Il PIN salvato in precedenza non è stato tolto dall'archivio delle password: %1.")
                     .arg(error));
    };
    if (remember)
        store_->write(key, pin, finished);
    else
        store_->remove(key, finished);
}

void PinKeeper::forget(const QString& number, std::function<void(const QString& error)> done)
{
    const QString key = keyOf(number);
    session_.remove(key);
    if (!store_ || !storeReady_) {
        QTimer::singleShot(0, this, [done] { done(QString()); });
        return;
    }
    QPointer<PinKeeper> self(this);
    store_->remove(key, [self, done](const QString& error) {
        if (!self)
            return;
        done(error.isEmpty() ? QString()
                             : QStringLiteral("Il PIN non è stato tolto dall'archivio delle password: %1.").arg(error));
    });
}
