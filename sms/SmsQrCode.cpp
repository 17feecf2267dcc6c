/*
 * Turns a number and a message into an SMSTO payload and draws it with libqrencode as a grayscale
 * image. Each module is scaled to a whole square of pixels, so the side reaches the minimum size,
 * and white quiet zone surrounds the symbol.
 */
#include "sms/SmsQrCode.h"

#include "core/SystemError.h"

#include <qrencode.h>

#include <cerrno>
#include <memory>

namespace {

constexpr int kQuietZone = 4;

struct CodeDeleter {
    void operator()(QRcode* code) const { QRcode_free(code); }
};

} // namespace

QString SmsQrCode::payload(const QString& number, const QString& message)
{
    return QStringLiteral("SMSTO:%1:%2").arg(number, message);
}

QImage SmsQrCode::image(const QString& payload, QString* problem)
{
    const QByteArray data = payload.toUtf8();
    // errno is cleared first, so after a failed encode it can tell a text that is too long
    // (ERANGE) from other failures.
    errno = 0;
    const std::unique_ptr<QRcode, CodeDeleter> code(
        QRcode_encodeData(int(data.size()), reinterpret_cast<const unsigned char*>(data.constData()), 0, QR_ECLEVEL_M));
    if (!code) {
        if (problem) {
            *problem = errno == ERANGE
                ? QStringLiteral("Il testo è troppo lungo per un codice QR.")
                : QStringLiteral("Il codice QR non si è potuto creare (%1).").arg(SystemError::inItalian(QString::fromLocal8Bit(strerror(errno))));
        }
        return {};
    }
    const int modules = code->width + 2 * kQuietZone;
    // This is a rounded-up division with a floor of 4. A 25-module symbol plus 8 quiet modules
    // gives 33, and (360 + 32) / 33 = 11 pixels per module, so the side is 363 px.
    const int scale = std::max(4, (kMinimumSide + modules - 1) / modules);
    QImage image(modules * scale, modules * scale, QImage::Format_Grayscale8);
    if (image.isNull()) {
        if (problem)
            *problem = QStringLiteral("Memoria insufficiente per disegnare il codice QR.");
        return {};
    }
    image.fill(255);
    for (int y = 0; y < code->width; ++y) {
        for (int x = 0; x < code->width; ++x) {
            // In libqrencode's output, the lowest bit of each byte is set for a dark module.
            if (!(code->data[y * code->width + x] & 1))
                continue;
            for (int row = 0; row < scale; ++row) {
                // Each dark module fills its scale-by-scale square one pixel row at a time,
                // shifted by the quiet zone.
                uchar* line = image.scanLine((y + kQuietZone) * scale + row);
                std::fill_n(line + (x + kQuietZone) * scale, scale, uchar(0));
            }
        }
    }
    // On success the problem string is cleared, so a reused string never keeps an earlier failure.
    if (problem)
        problem->clear();
    return image;
}
