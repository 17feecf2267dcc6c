/*
 * Keeps the shared register's address in the settings file and its password in the desktop
 * keychain. start reads a kept password for the configured server and hands it to the register
 * thread. edit saves a new address from the dialog and hands any new password to the register at
 * once, then writes it to the keychain asynchronously. passwordKept_ tracks whether the keychain
 * holds one, and the dialog is told.
 */
#include "app/SharedRegisterSettings.h"

#include "core/PortSettingsStore.h"
#include "core/Prompts.h"
#include "dialogs/SharedRegisterDialog.h"
#include "pinstore/KeychainSecretStore.h"
#include "stationbook/RegisterThread.h"
#include "stationbook/StationRegister.h"

#include <QPointer>
#include <QSettings>

SharedRegisterSettings::SharedRegisterSettings(RegisterThread& reg, Prompts& prompts, QObject* parent)
    : QObject(parent), register_(reg), prompts_(prompts)
{
}

QString SharedRegisterSettings::passwordKey(const QString& address)
{
    // Addresses that StationRegister::targetOf maps to the same text share one stored password.
    return QStringLiteral("registro ") + StationRegister::targetOf(address);
}

KeychainSecretStore& SharedRegisterSettings::store()
{
    // Created only on first need, and owned as a child of this object.
    if (!store_)
        store_ = new KeychainSecretStore(this);
    return *store_;
}

void SharedRegisterSettings::start()
{
    // The settings' address alone (empty: none), not the laptop's file.
    const QString address = StationRegister::configured(QString());
    // Without a server address there is no password to look for.
    if (!StationRegister::isServer(address))
        return;
    // The keychain answers later, possibly after this object is gone, so the callback goes through
    // a guarded pointer.
    const QPointer<SharedRegisterSettings> self(this);
    store().read(passwordKey(address), [self](const std::optional<QString>& secret, const QString&) {
        // Without a store, or nothing kept: libpq's own places (~/.pgpass).
        if (!self || !secret)
            return;
        self->passwordKept_ = true;
        self->register_.setServerPassword(*secret);
    });
}

void SharedRegisterSettings::edit(QWidget* parent)
{
    const QString current = StationRegister::configured(QString());
    SharedRegisterDialog dialog(current, passwordKept_, parent);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString address = dialog.address();
    {
        // The settings object lives only in this scope. It is synced before its status is read, so
        // a failed write shows in the status.
        const auto settings = PortSettingsStore::open();
        if (address.isEmpty())
            settings->remove(StationRegister::addressKey());
        else
            settings->setValue(StationRegister::addressKey(), address);
        settings->sync();
        PortSettingsStore::keepPrivate(settings->fileName());
        if (settings->status() != QSettings::NoError) {
            prompts_.warning(QStringLiteral("Il registro condiviso non è stato salvato: il file delle impostazioni "
                                            "%1 non si può scrivere.")
                                 .arg(settings->fileName()));
            // Returning here means a new password is neither used nor stored when its address
            // could not be saved.
            return;
        }
    }
    // The register gets the password for this session before the keychain write finishes. A failed
    // write therefore still leaves it in use.
    if (!address.isEmpty() && !dialog.password().isEmpty()) {
        register_.setServerPassword(dialog.password());
        const QPointer<SharedRegisterSettings> self(this);
        store().write(passwordKey(address), dialog.password(), [self](const QString& error) {
            if (!self)
                return;
            if (!error.isEmpty()) {
                self->prompts_.warning(QStringLiteral("La password del registro condiviso vale per questa sessione ma "
                                                      "non è stata conservata nel portachiavi del desktop: %1 Per le "
                                                      "prossime, scriverla nel file ~/.pgpass (una riga "
                                                      "host:porta:database:utente:password, permessi 0600).")
                                           .arg(error));
                return;
            }
            // Only a successful write marks the password as kept, which the next dialog is told.
            self->passwordKept_ = true;
        });
    }
    // The box shows only when the address changed. A new password for the same address shows
    // nothing unless storing it fails.
    if (address != current)
        prompts_.information(address.isEmpty()
                                 ? QStringLiteral("Dalla prossima apertura della console gli invii sono registrati "
                                                  "solo su questo computer.")
                                 : QStringLiteral("Dalla prossima apertura della console (e subito per zarno-cli) gli "
                                                  "invii sono registrati in %1.")
                                       .arg(address),
                             QStringLiteral("Registro condiviso"));
}
