#include "app/panels/StartPictureCache.h"

#include "app/panels/Pictures.h"
#include "core/ApplicationName.h"

#include "Version.h"

#include <QtEndian>
#include <QDir>
#include <QFile>
#include <QResource>
#include <QSaveFile>
#include <QStandardPaths>

#include <cstring>
#include <memory>

namespace {

const char kPrefix[] = "start-picture-";
constexpr int kChecksumBytes = 8;

// A checksum to tell a damaged file: FNV-1a over 64-bit words (the same in
// every process, unlike Qt's hashes, and quick on a few megabytes).
quint64 fnv(QByteArrayView bytes)
{
    quint64 sum = 0xcbf29ce484222325ULL;
    qsizetype i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        quint64 word;
        std::memcpy(&word, bytes.data() + i, 8);
        sum = (sum ^ word) * 0x100000001b3ULL;
    }
    for (; i < bytes.size(); ++i)
        sum = (sum ^ quint8(bytes[i])) * 0x100000001b3ULL;
    return sum;
}

QByteArray checksum(QByteArrayView pixels)
{
    const quint64 sum = qToLittleEndian(fnv(pixels));
    return QByteArray(reinterpret_cast<const char*>(&sum), sizeof sum);
}

// What tells this build's picture from any other's: a short hash of the copy
// the build drew at ratio 1.
QByteArray buildFingerprint()
{
    const QResource built(QString::fromLatin1(Pictures::kBuiltFrontPanel));
    if (!built.isValid())
        return QByteArrayLiteral("nocopy");
    const quint64 sum = built.compressionAlgorithm() == QResource::NoCompression
        ? fnv(QByteArrayView(reinterpret_cast<const char*>(built.data()), built.size()))
        : fnv(built.uncompressedData());
    return QByteArray::number(sum, 16).rightJustified(16, '0');
}

QSize pixelSize(qreal ratio)
{
    return (QSizeF(Pictures::kFrontPanelSize) * ratio).toSize();
}

} // namespace

StartPictureCache::StartPictureCache(QString folder)
    : folder_(std::move(folder))
    , build_(buildFingerprint())
{
}

QString StartPictureCache::defaultFolder()
{
    // Named as the data folder is, whatever name the application has yet.
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QLatin1Char('/')
        + applicationTitle();
}

QString StartPictureCache::fileName(qreal ratio) const
{
    return QDir(folder_).filePath(QStringLiteral("%1%2-x%3-%4.rgb32")
                                      .arg(QLatin1String(kPrefix), QLatin1String(zarno::kVersion))
                                      .arg(qRound(ratio * 100))
                                      .arg(QLatin1String(build_)));
}

QImage StartPictureCache::load(qreal ratio) const
{
    if (folder_.isEmpty() || !(ratio > 0))
        return {};
    const QSize size = pixelSize(ratio);
    const qsizetype pixelBytes = qsizetype(size.width()) * size.height() * 4;
    // Mapped rather than read: the pixels are shown from the system's copy
    // of the file, with no memory of the program's own to fill.
    auto file = std::make_unique<QFile>(fileName(ratio));
    if (!file->open(QIODevice::ReadOnly) || file->size() != pixelBytes + kChecksumBytes)
        return {};
    const uchar* mapped = file->map(0, pixelBytes + kChecksumBytes);
    if (!mapped)
        return {};
    const QByteArrayView pixels(reinterpret_cast<const char*>(mapped), pixelBytes);
    if (checksum(pixels) != QByteArrayView(reinterpret_cast<const char*>(mapped) + pixelBytes, kChecksumBytes))
        return {};
    // The image keeps the file (and its mapping) until it goes.
    QImage image(mapped, size.width(), size.height(), size.width() * 4, QImage::Format_RGB32,
                 [](void* held) { delete static_cast<QFile*>(held); }, file.get());
    file.release();
    image.setDevicePixelRatio(ratio);
    return image;
}

bool StartPictureCache::store(const QImage& picture, qreal ratio) const
{
    if (folder_.isEmpty() || picture.size() != pixelSize(ratio) || !QDir().mkpath(folder_))
        return false;
    const QImage pixels = picture.convertToFormat(QImage::Format_RGB32);
    // Rows of 4-byte pixels are never padded: the bits are the file's pixels.
    const QByteArrayView bits(reinterpret_cast<const char*>(pixels.constBits()), pixels.sizeInBytes());
    const QByteArray sum = checksum(bits);
    QSaveFile file(fileName(ratio));
    if (!file.open(QIODevice::WriteOnly) || file.write(bits.data(), bits.size()) != bits.size()
        || file.write(sum) != sum.size() || !file.commit())
        return false;
    // Pictures of other builds are of no more use.
    const QString kept = QFileInfo(file.fileName()).fileName();
    const QString mine = QStringLiteral("%1%2-").arg(QLatin1String(kPrefix), QLatin1String(zarno::kVersion));
    QDir dir(folder_);
    for (const QString& name : dir.entryList({QLatin1String(kPrefix) + QLatin1Char('*')}, QDir::Files)) {
        // Another ratio of this build stays.
        if (name != kept && !(name.startsWith(mine) && name.endsWith(QLatin1String(build_) + QStringLiteral(".rgb32"))))
            dir.remove(name);
    }
    return true;
}
