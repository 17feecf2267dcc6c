/*
 * Keeps each station's PIN in a session hash keyed by the cleaned SIM number, and passes reads,
 * saves and removals to an optional SecretStore once checkStore() has found it usable. Until a
 * probe answers with an empty reason, storeReady_ stays false and recall(), keep() and forget()
 * work on the session alone. Every store request arms a time limit and hands the store the same
 * answer lambda. A shared Once flag lets whichever comes first reach the caller, and a QPointer
 * makes a late store answer do nothing once the keeper is destroyed. Answers that need no store
 * come through a zero-delay timer, so callers are answered after the call returns either way.
 */
#include "pinstore/PinKeeper.h"

#include "stationbook/PhoneNumber.h"
#include "pinstore/SecretStore.h"

#include <QPointer>
#include <QTimer>

#include <memory>

namespace {

// %1 takes the limit in whole seconds: kCheckMs gives 2 and kAnswerMs gives 5.
const QString kNoAnswer = QStringLiteral("l'archivio delle password non ha risposto entro %1 secondi");

// A store that never answers leaves the caller told all the same: the first
// of the answer and the time limit counts, the other is dropped.
struct Once {
    // It is shared through a shared_ptr between the timer lambda and the store's callback, so it
    // lives as long as either of them.
    bool told = false;
};

} // namespace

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
        // A zero delay makes storeChecked() follow the return, as it does when a store answers;
        // whyNot_ still holds the constructor's text.
        QTimer::singleShot(0, this, [this] { emit storeChecked(false, whyNot_); });
        return;
    }
    QPointer<PinKeeper> self(this);
    auto once = std::make_shared<Once>();
    // An empty reason marks the store ready; any reason, including the time limit's, leaves
    // remembering off and becomes the text of whyNotRemember().
    const auto answer = [self, once](const QString& reason) {
        if (!self || once->told)
            return;
        once->told = true;
        self->storeReady_ = reason.isEmpty();
        self->whyNot_ = reason;
        emit self->storeChecked(self->storeReady_, self->whyNot_);
    };
    // Passing this as context keeps the timer from firing after the keeper is gone; a probe that
    // answers after 2 s is dropped by once, so storeReady_ stays false.
    QTimer::singleShot(kCheckMs, this, [answer] { answer(kNoAnswer.arg(kCheckMs / 1000)); });
    store_->probe(answer);
}

QString PinKeeper::keyOf(const QString& number)
{
    // Numbers that PhoneNumber::cleaned() turns into the same text share one key, in the session
    // and in the store.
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
    // A PIN in the session is answered without asking the store; with no store, or one not yet
    // found ready, the caller gets nothing and no error.
    if (const auto pin = sessionPin(number); pin || !store_ || !storeReady_) {
        QTimer::singleShot(0, this, [done, pin] { done(pin, QString()); });
        return;
    }
    QPointer<PinKeeper> self(this);
    const QString key = keyOf(number);
    auto once = std::make_shared<Once>();
    const auto answer = [self, key, done, once](const std::optional<QString>& pin, const QString& error) {
        if (!self || once->told)
            return;
        once->told = true;
        // A PIN read from the store is cached in the session, so the next recall for the same
        // number does not wait on the store.
        if (pin)
            self->session_.insert(key, *pin);
        done(pin, error.isEmpty() ? QString() : QStringLiteral("PIN salvato non letto: %1.").arg(error));
    };
    QTimer::singleShot(kAnswerMs, this, [answer] { answer(std::nullopt, kNoAnswer.arg(kAnswerMs / 1000)); });
    store_->read(key, answer);
}

void PinKeeper::keep(const QString& number, const QString& pin, bool remember,
                     std::function<void(const QString& error)> done)
{
    const QString key = keyOf(number);
    // The session keeps the PIN whatever the store then answers.
    session_.insert(key, pin);
    if (!store_ || !storeReady_) {
        // Failing to save counts as an error only when saving was asked; not remembering without a
        // store is no failure.
        const QString error = remember ? QStringLiteral("Il PIN resta solo per questa sessione: %1.").arg(whyNot_)
                                       : QString();
        QTimer::singleShot(0, this, [done, error] { done(error); });
        return;
    }
    QPointer<PinKeeper> self(this);
    auto once = std::make_shared<Once>();
    auto finished = [self, done, remember, once](const QString& error) {
        if (!self || once->told)
            return;
        once->told = true;
        if (error.isEmpty())
            done(QString());
        else if (remember)
            done(QStringLiteral("Il PIN non è stato salvato nell'archivio delle password: %1.").arg(error));
        else
            done(QStringLiteral("Il PIN salvato in precedenza non è stato tolto dall'archivio delle password: %1.")
                     .arg(error));
    };
    QTimer::singleShot(kAnswerMs, this, [finished] { finished(kNoAnswer.arg(kAnswerMs / 1000)); });
    // With remember off, the key is removed, so a PIN saved earlier does not stay in the store.
    if (remember)
        store_->write(key, pin, finished);
    else
        store_->remove(key, finished);
}

void PinKeeper::forget(const QString& number, std::function<void(const QString& error)> done)
{
    const QString key = keyOf(number);
    // The session copy goes at once, even if the store's removal fails or times out.
    session_.remove(key);
    if (!store_ || !storeReady_) {
        // Without a usable store nothing remains to remove, so success is reported.
        QTimer::singleShot(0, this, [done] { done(QString()); });
        return;
    }
    QPointer<PinKeeper> self(this);
    auto once = std::make_shared<Once>();
    const auto answer = [self, done, once](const QString& error) {
        if (!self || once->told)
            return;
        once->told = true;
        done(error.isEmpty() ? QString()
                             : QStringLiteral("Il PIN non è stato tolto dall'archivio delle password: %1.").arg(error));
    };
    QTimer::singleShot(kAnswerMs, this, [answer] { answer(kNoAnswer.arg(kAnswerMs / 1000)); });
    store_->remove(key, answer);
}
