// The settings store read from a file of any contents: load() never fails
// hard, and what it gives is either a value or a failure text of readable
// length, never both.
#include "FuzzInput.h"

#include "core/PortSettingsStore.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <memory>

namespace {

QString storePath()
{
    // A private settings folder, fixed for the whole run (QSettings takes the
    // folder at first use).
    static QTemporaryDir* folder = [] {
        auto* dir = new QTemporaryDir;
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir->path()));
        return dir;
    }();
    static const QString path = [] {
        const QString p = PortSettingsStore::open()->fileName();
        QDir().mkpath(QFileInfo(p).absolutePath());
        return p;
    }();
    (void)folder;
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString path = storePath();
    {
        QFile file(path);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "cannot write the store file");
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    const StoredPortSettings stored = PortSettingsStore::load();
    FUZZ_CHECK(!(stored.commPort && !stored.commPortFailure.isEmpty()), "CommPort both read and refused");
    FUZZ_CHECK(!(stored.handshaking && !stored.handshakingFailure.isEmpty()), "Handshaking both read and refused");
    FUZZ_CHECK(!stored.handshaking || stored.hasHandshaking, "Handshaking read from nothing");
    FUZZ_CHECK(stored.commPortFailure.size() < 400, "CommPort failure text too long");
    FUZZ_CHECK(stored.handshakingFailure.size() < 400, "Handshaking failure text too long");

    // The file is only read.
    QFile file(path);
    FUZZ_CHECK(file.open(QIODevice::ReadOnly), "store file gone");
    FUZZ_CHECK(file.readAll() == QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)),
               "the store file changed by reading it");
    return 0;
}
