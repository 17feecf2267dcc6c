// The PC's 8-bit character set: every byte round-trips, the printable
// high half maps to the right characters, and what has no byte becomes '?'.
#include "core/Windows1252.h"

#include <gtest/gtest.h>

// Decoding all 256 bytes and encoding the result must give back the same bytes, so no byte is lost
// or merged on the way.
TEST(Windows1252, EveryByteRoundTrips)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString text = Windows1252::decode(all);
    // One character per byte: a decode that dropped or joined bytes fails here, before the round
    // trip is compared.
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(Windows1252::encode(text), all);
}

TEST(Windows1252, MapsTheHighHalf)
{
    // Bytes such as 0x81 and 0x9D decode to the control character of the same value, so they still
    // round-trip; others, like 0x80, map far above 0xFF.
    const std::vector<std::pair<unsigned char, char16_t>> table = {
        {0x80, u'\u20AC'}, {0x81, u'\u0081'}, {0x8A, u'\u0160'}, {0x8D, u'\u008D'}, {0x8F, u'\u008F'},
        {0x90, u'\u0090'}, {0x92, u'\u2019'}, {0x99, u'\u2122'}, {0x9D, u'\u009D'}, {0x9F, u'\u0178'},
        {0xA0, u'\u00A0'}, {0xB0, u'\u00B0'}, {0xE8, u'\u00E8'}, {0xFF, u'\u00FF'}, {0x00, u'\0'},
        {0x0D, u'\r'},
    };
    for (const auto& [byte, cp] : table) {
        SCOPED_TRACE(int(byte));
        EXPECT_EQ(Windows1252::decode(QByteArray(1, char(byte))), QString(QChar(cp)));
        char out = 0;
        ASSERT_TRUE(Windows1252::encodeChar(QChar(cp), &out));
        EXPECT_EQ(static_cast<unsigned char>(out), byte);
    }
}

TEST(Windows1252, CharactersWithoutAByteBecomeQuestionMarks)
{
    char out = 0;
    EXPECT_FALSE(Windows1252::encodeChar(QChar(u'\u0100'), &out));
    // Each character without a byte becomes '?', while the euro sign becomes 0x80; the literal is
    // split so that "\x80c" is not read as one hex escape.
    EXPECT_EQ(Windows1252::encode(QStringLiteral("a\u4E2Db\u20ACc\u0394")), QByteArray("a?b\x80" "c?"));
}
