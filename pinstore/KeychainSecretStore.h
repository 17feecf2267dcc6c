#pragma once

#include "pinstore/SecretStore.h"

#include <QObject>

// The desktop's secret store through QtKeychain (the Secret Service of GNOME
// and others, or KWallet), never its fallback to a plain file. Without
// QtKeychain at build time, or without a store on the session bus, probe()
// tells why.
class KeychainSecretStore : public QObject, public SecretStore {
    Q_OBJECT
public:
    // The entries are kept under this service name.
    static QString serviceName();

    explicit KeychainSecretStore(QObject* parent = nullptr);

    void probe(ProbeDone done) override;
    void read(const QString& key, ReadDone done) override;
    void write(const QString& key, const QString& secret, WriteDone done) override;
    void remove(const QString& key, WriteDone done) override;
};
