#pragma once

#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

// What a phone's camera would read: the text zbarimg finds in `image`,
// without the line end it adds; empty, with the reason, when it reads
// nothing.
inline QString readQrCode(const QImage& image, const QTemporaryDir& folder, QString* failure)
{
    const QString file = folder.filePath(QStringLiteral("codice.png"));
    if (!image.save(file, "PNG")) {
        *failure = QStringLiteral("image not saved");
        return {};
    }
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), file});
    if (!zbar.waitForFinished(60000) || zbar.exitCode() != 0) {
        *failure = QStringLiteral("zbarimg read nothing: ") + QString::fromLocal8Bit(zbar.readAllStandardError());
        return {};
    }
    QByteArray out = zbar.readAllStandardOutput();
    if (out.endsWith('\n'))
        out.chop(1);
    return QString::fromUtf8(out);
}

inline bool canReadQrCodes()
{
    return !QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty();
}
