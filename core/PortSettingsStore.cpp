#include "core/PortSettingsStore.h"

#include "core/ApplicationName.h"
#include "core/TextExcerpt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>

#include <cmath>
#include <limits>
#include <optional>

namespace {

QString key(const char* name)
{
    return QStringLiteral("Properties/") + QLatin1String(name);
}

// The key's text; empty when absent. An unquoted text with commas, as a
// hand-edited file may hold, comes back from QSettings as a list.
QString readText(const QSettings& store, const char* name)
{
    const QVariant value = store.value(key(name));
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char(','));
    return value.toString();
}

// A stored number as an integer in [low, high]: decimal, with sign and
// fraction allowed, a fraction rounded to the nearest even integer. On failure
// gives nothing and the description in *failure.
template <typename Int>
std::optional<Int> toInteger(const QString& text, const char* name, QString* failure)
{
    const QString trimmed = text.trimmed();
    bool ok = false;
    const double value = trimmed.toDouble(&ok);
    if (!ok || !std::isfinite(value)) {
        *failure = QStringLiteral("Valore di %1 nelle impostazioni salvate non valido: \"%2\" non è un numero.")
                       .arg(QLatin1String(name), textExcerpt(text));
        return std::nullopt;
    }
    const double rounded = std::nearbyint(value);
    constexpr Int low = std::numeric_limits<Int>::min();
    constexpr Int high = std::numeric_limits<Int>::max();
    if (rounded < low || rounded > high) {
        *failure = QStringLiteral("Valore di %1 nelle impostazioni salvate fuori intervallo: %2 (ammessi da %3 a %4).")
                       .arg(QLatin1String(name), textExcerpt(text))
                       .arg(low)
                       .arg(high);
        return std::nullopt;
    }
    return static_cast<Int>(rounded);
}

// "True" or "False" in any letter case; anything else reads as nothing.
std::optional<bool> toBoolean(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (trimmed.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    return std::nullopt;
}

// Why `store` could not be written, after a sync that failed: what the file
// and its folder allow, else what QSettings says.
QString whyNotWritten(const QSettings& store)
{
    const QFileInfo file(store.fileName());
    if (file.isDir())
        return QStringLiteral("al posto del file c'è una cartella");
    if (file.exists() && !file.isWritable())
        return QStringLiteral("il file è di sola lettura");
    const QFileInfo folder(file.absolutePath());
    if (!folder.exists())
        return QStringLiteral("la cartella %1 non esiste e non si può creare")
            .arg(QDir::toNativeSeparators(folder.absoluteFilePath()));
    if (!folder.isDir() || !folder.isWritable())
        return QStringLiteral("la cartella %1 non è scrivibile").arg(QDir::toNativeSeparators(folder.absoluteFilePath()));
    if (store.status() == QSettings::FormatError)
        return QStringLiteral("il contenuto del file non è leggibile");
    return QStringLiteral("scrittura non riuscita (accesso negato o disco pieno)");
}

} // namespace

std::unique_ptr<QSettings> PortSettingsStore::open()
{
    auto store = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Zarno"),
                                             applicationTitle());
    keepPrivate(store->fileName());
    return store;
}

void PortSettingsStore::keepPrivate(const QString& fileName)
{
    // A team register's address, the ports and their settings: the owner's
    // alone, the file and the console's own folder. A new file is made by
    // the first save and kept so by the next open (Qt rewrites it with the
    // permissions it has).
    const QFileInfo file(fileName);
    constexpr auto ownerFile = QFile::ReadOwner | QFile::WriteOwner;
    if (file.isFile() && (file.permissions() & ~(ownerFile | QFile::ReadUser | QFile::WriteUser)))
        QFile::setPermissions(fileName, ownerFile);
    const QFileInfo folder(file.absolutePath());
    constexpr auto ownerFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    if (folder.isDir() && folder.fileName() == QLatin1String("Zarno")
        && (folder.permissions() & ~(ownerFolder | QFile::ReadUser | QFile::WriteUser | QFile::ExeUser)))
        QFile::setPermissions(folder.absoluteFilePath(), ownerFolder);
}

StoredPortSettings PortSettingsStore::load()
{
    const std::unique_ptr<QSettings> store = open();
    StoredPortSettings stored;
    stored.settings = readText(*store, "Settings");

    const QString commPort = readText(*store, "CommPort");
    if (!commPort.isEmpty())
        stored.commPort = toInteger<qint16>(commPort, "CommPort", &stored.commPortFailure);

    const QString handshaking = readText(*store, "Handshaking");
    stored.hasHandshaking = !handshaking.isEmpty();
    if (stored.hasHandshaking)
        stored.handshaking = toInteger<qint32>(handshaking, "Handshaking", &stored.handshakingFailure);

    stored.echo = toBoolean(readText(*store, "Echo"));
    return stored;
}

QString PortSettingsStore::save(const PortSettingsValues& values)
{
    const std::unique_ptr<QSettings> store = open();
    store->setValue(key("Settings"), values.settings);
    store->setValue(key("CommPort"), QString::number(values.commPort));
    store->setValue(key("Handshaking"), QString::number(values.handshaking));
    store->setValue(key("Echo"), values.echo ? QStringLiteral("True") : QStringLiteral("False"));
    store->sync();
    keepPrivate(store->fileName());
    if (store->status() == QSettings::NoError)
        return {};
    return whyNotWritten(*store);
}

QString PortSettingsStore::fileName()
{
    return open()->fileName();
}
