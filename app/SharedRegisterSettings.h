#pragma once

#include <QObject>
#include <QString>

class KeychainSecretStore;
class Prompts;
class RegisterThread;
class QWidget;

// The console's team register: its address in the settings file ("Registro/
// indirizzo"), its password in the desktop's password store, given to the
// register's thread in memory. "Registro condiviso..." changes both.
class SharedRegisterSettings : public QObject {
    Q_OBJECT
public:
    SharedRegisterSettings(RegisterThread& reg, Prompts& prompts, QObject* parent = nullptr);

    // The kept password of the configured server, read and handed to the
    // register (nothing to do without a server).
    void start();
    // "Registro condiviso...".
    void edit(QWidget* parent);

    // The store's key of the password for `address`.
    static QString passwordKey(const QString& address);

private:
    KeychainSecretStore& store();

    RegisterThread& register_;
    Prompts& prompts_;
    KeychainSecretStore* store_ = nullptr;
    bool passwordKept_ = false;
};
