#pragma once

#include <QHash>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class SecretStore;

// Where the PIN of each station lives: in memory for the session, and, when
// the operator asks and the desktop has a secret store, in that store. Never
// in the station book, a log, a profile or the transcript. Stations are told
// apart by their SIM's number. No callback runs after the keeper is gone.
class PinKeeper : public QObject {
    Q_OBJECT
public:
    // The store is offered only when its check answered within this time;
    // a read, a save or a removal that takes longer is told as failed.
    static constexpr int kCheckMs = 2000;
    static constexpr int kAnswerMs = 5000;

    // `store` may be null (session only); it must outlive the keeper.
    explicit PinKeeper(SecretStore* store, QObject* parent = nullptr);

    // Asks the store whether it can be used; storeChecked() follows.
    void checkStore();
    // Whether the PIN can be remembered beyond the session, and why not
    // (Italian) when it cannot; "verifica in corso" until checkStore() has an
    // answer.
    bool canRemember() const { return storeReady_; }
    QString whyNotRemember() const { return whyNot_; }

    // The PIN given during this session.
    std::optional<QString> sessionPin(const QString& number) const;
    // The session's PIN, else the one the store keeps (nothing when neither
    // has one); `error` is the store's Italian failure, if any.
    void recall(const QString& number,
                std::function<void(const std::optional<QString>& pin, const QString& error)> done);
    // Keeps the PIN for the session, and in the store when `remember` (else
    // takes it out of the store); `done` gets the store's Italian failure,
    // empty when none.
    void keep(const QString& number, const QString& pin, bool remember, std::function<void(const QString& error)> done);
    // Forgets the PIN in the session and in the store.
    void forget(const QString& number, std::function<void(const QString& error)> done);

signals:
    void storeChecked(bool canRemember, const QString& whyNot);

private:
    static QString keyOf(const QString& number);


    SecretStore* store_;
    bool storeReady_ = false;
    QString whyNot_;
    QHash<QString, QString> session_;
};
