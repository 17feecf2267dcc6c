#pragma once

#include <QString>

#include <functional>
#include <optional>

// A place outside the console's files where secrets outlive the session: the
// desktop's secret store. Every call answers later, through its callback, on
// the thread that made it; no callback runs after the store is gone.
class SecretStore {
public:
    // The reason the store cannot be used (Italian), empty when it can.
    using ProbeDone = std::function<void(const QString& unavailableReason)>;
    // The secret, or nothing when none is kept under the key; `error`
    // (Italian) when the store failed.
    using ReadDone = std::function<void(const std::optional<QString>& secret, const QString& error)>;
    // Empty on success, else the Italian reason.
    using WriteDone = std::function<void(const QString& error)>;

    virtual ~SecretStore() = default;

    virtual void probe(ProbeDone done) = 0;
    virtual void read(const QString& key, ReadDone done) = 0;
    virtual void write(const QString& key, const QString& secret, WriteDone done) = 0;
    virtual void remove(const QString& key, WriteDone done) = 0;
};
