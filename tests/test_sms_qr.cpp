// The QR code of the message: what a phone's camera reads from it.
#include "sms/SmsMessage.h"
#include "sms/SmsQrCode.h"
#include "support/QrReader.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Reads the code back from the image, writing the reason into failure when it cannot.
QString decoded(const QImage& image, const QTemporaryDir& folder, QString* failure)
{
    return readQrCode(image, folder, failure);
}

TEST(SmsQrCode, ThePayloadIsTheSmstoForm)
{
    const SmsMessage message(QStringLiteral("123"), QStringLiteral("C##Q9"));
    // The PIN is already inside the message text. The payload is SMSTO:, the number, a colon and
    // the text, with the # signs left as they are.
    EXPECT_EQ(SmsQrCode::payload(QStringLiteral("+393471234567"), message.text()),
              QStringLiteral("SMSTO:+393471234567:123C##Q9"));
}

TEST(SmsQrCode, DecodesToTheExactText)
{
    // Without zbarimg the code cannot be read back, so the test is skipped instead of failing.
    if (QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty())
        GTEST_SKIP() << "zbarimg is not installed (package zbar-tools): the code cannot be read back";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Hashes, trailing blanks, characters outside Latin-1 and a 160-character text (3 + 157) must
    // each come back unchanged.
    const QString payloads[]{
        SmsQrCode::payload(QStringLiteral("+393471234567"), QStringLiteral("123C##Q9")),
        SmsQrCode::payload(QStringLiteral("+393471234567"), QStringLiteral("123G###########")),
        SmsQrCode::payload(QStringLiteral("+393471234567"), QStringLiteral("123C###*       ")),
        SmsQrCode::payload(QStringLiteral("+41791234567"), QStringLiteral("123T 20\u00B0 \u20AC \u00E8 \u0142")),
        SmsQrCode::payload(QStringLiteral("+393471234567"), QStringLiteral("123") + QString(157, u'#')),
    };
    for (const QString& payload : payloads) {
        SCOPED_TRACE(payload.toStdString());
        // Pre-filled, so the check below proves that image() clears problem on success.
        QString problem = QStringLiteral("not cleared");
        const QImage image = SmsQrCode::image(payload, &problem);
        ASSERT_FALSE(image.isNull()) << problem.toStdString();
        EXPECT_TRUE(problem.isEmpty());
        QString failure;
        EXPECT_EQ(decoded(image, folder, &failure), payload) << failure.toStdString();
    }
}

TEST(SmsQrCode, LargeEnoughWithAWhiteQuietZone)
{
    const QImage image = SmsQrCode::image(SmsQrCode::payload(QStringLiteral("+393471234567"), QStringLiteral("123C##Q9")));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width(), image.height());
    EXPECT_GE(image.width(), SmsQrCode::kMinimumSide);
    // The finder pattern's dark corner lies four modules in on the diagonal:
    // that gives the module's size; every code is 21 + 4k modules, plus
    // eight of quiet zone, and the outer four each side are white.
    int corner = 0;
    // Walks the diagonal while the pixels are pure white. The first dark pixel is the finder
    // pattern's corner, four modules in; with 6-pixel modules, corner is 24.
    while (corner < image.width() && qGray(image.pixel(corner, corner)) == 255)
        ++corner;
    ASSERT_EQ(corner % 4, 0);
    const int module = corner / 4;
    ASSERT_GT(module, 0);
    ASSERT_EQ(image.width() % module, 0);
    // With 6-pixel modules and the smallest code, 21 + 8 = 29 modules make 174 pixels, and 29 - 8
    // - 21 = 0 is a multiple of 4.
    EXPECT_EQ((image.width() / module - 8 - 21) % 4, 0);
    // Every pixel within four modules of each edge must be white.
    for (int i = 0; i < image.width(); ++i) {
        for (int band = 0; band < 4 * module; ++band) {
            ASSERT_EQ(qGray(image.pixel(i, band)), 255);
            ASSERT_EQ(qGray(image.pixel(band, i)), 255);
            ASSERT_EQ(qGray(image.pixel(i, image.height() - 1 - band)), 255);
            ASSERT_EQ(qGray(image.pixel(image.width() - 1 - band, i)), 255);
        }
    }
}

TEST(SmsQrCode, ATextTooLongForACodeIsToldNotDrawn)
{
    QString problem;
    // 5000 characters are more than a QR code can hold. The image is null and problem gives the
    // reason.
    const QImage image = SmsQrCode::image(QString(5000, u'x'), &problem);
    EXPECT_TRUE(image.isNull());
    EXPECT_TRUE(problem.contains(QStringLiteral("troppo lungo"))) << problem.toStdString();
}

} // namespace
