/*
 * Keeps the port-number ties in a map held apart from the settings store. load reads the "Com<N>"
 * keys of the Ports group, tie and untie edit the map, and save writes it back. Keys that do not
 * parse as a port number are skipped on load and left alone on save.
 */
#include "devices/PortTies.h"

#include "core/PortSettingsStore.h"
#include "serial/SerialDevice.h"

#include <QFileInfo>
#include <QSettings>

namespace {

const QString kGroup = QStringLiteral("Ports");

// "Com<N>" keys and their numbers; other keys are not ties of ours.
int portOfKey(const QString& key)
{
    // "Com", then one to five digits, the first not a zero.
    const QStringView prefix = u"Com";
    if (!key.startsWith(prefix))
        return 0;
    const QStringView number = QStringView(key).sliced(prefix.size());
    // So Com12 gives 12, while Com012, Com123456 and Com1a give 0. Allowing at most five digits
    // keeps the value within int.
    if (number.isEmpty() || number.size() > 5 || number.front() == u'0')
        return 0;
    int port = 0;
    for (const QChar c : number) {
        if (c < u'0' || c > u'9')
            return 0;
        port = port * 10 + (c.unicode() - u'0');
    }
    return port;
}

// True when the stored `name` leads to the same device as `chosen`.
bool sameDevice(const QString& name, const QString& chosen, const SerialDevice* device)
{
    if (name == chosen)
        return true;
    if (device && device->answersTo(name))
        return true;
    // As a last test, both names are resolved through links. A name that leads nowhere resolves to
    // empty and matches nothing.
    const QString a = QFileInfo(name).canonicalFilePath();
    return !a.isEmpty() && a == QFileInfo(chosen).canonicalFilePath();
}

} // namespace

PortTies PortTies::load()
{
    PortTies result;
    const auto store = PortSettingsStore::open();
    store->beginGroup(kGroup);
    const QStringList keys = store->childKeys();
    for (const QString& key : keys) {
        const int port = portOfKey(key);
        const QString name = store->value(key).toString().trimmed();
        if (port > 0 && !name.isEmpty())
            result.ties_.insert(port, name);
    }
    store->endGroup();
    return result;
}

QList<int> PortTies::tie(int port, const QString& name, const SerialDevice* device)
{
    QList<int> taken;
    for (auto it = ties_.begin(); it != ties_.end();) {
        // Erasing returns the next iterator, so the loop advances by hand only when it keeps an
        // entry.
        if (it.key() != port && sameDevice(it.value(), name, device)) {
            taken.append(it.key());
            it = ties_.erase(it);
        } else {
            ++it;
        }
    }
    ties_.insert(port, name);
    return taken;
}

void PortTies::save() const
{
    const auto store = PortSettingsStore::open();
    store->beginGroup(kGroup);
    const QStringList keys = store->childKeys();
    for (const QString& key : keys) {
        const int port = portOfKey(key);
        // Only keys of ours whose numbers are no longer tied are removed. Every tie is then
        // written, and sync flushes the store to storage.
        if (port > 0 && !ties_.contains(port))
            store->remove(key);
    }
    for (auto it = ties_.cbegin(); it != ties_.cend(); ++it)
        store->setValue(QStringLiteral("Com%1").arg(it.key()), it.value());
    store->endGroup();
    store->sync();
}
