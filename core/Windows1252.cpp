/*
 * Converts between Windows-1252 bytes and QString by hand. Decoding maps each byte to one UTF-16
 * unit, looking up bytes 0x80 to 0x9F in the table and passing every other byte through. Encoding
 * reverses this one character at a time through encodeChar.
 */
#include "core/Windows1252.h"

#include <array>

namespace {

// Code points of the bytes 0x80 to 0x9F; all other bytes are their own code point.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98-9F
};

} // namespace

QString Windows1252::decode(const QByteArray& bytes)
{
    // One byte always gives exactly one character, so the string is sized up front and filled in
    // place.
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        *out++ = (u >= 0x80 && u <= 0x9F) ? QChar(kHighControls[u - 0x80]) : QChar(u);
    }
    return text;
}

bool Windows1252::encodeChar(QChar c, char* byte)
{
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
        *byte = static_cast<char>(u);
        return true;
    }
    // This is a linear search of the 32 entries. A character outside the page, such as one above
    // 0xFF that is not in the table, returns false.
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] == u) {
            *byte = static_cast<char>(0x80 + i);
            return true;
        }
    }
    return false;
}

QByteArray Windows1252::encode(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar c : text) {
        char b = '?';
        if (!encodeChar(c, &b))
            b = '?';
        bytes.append(b);
    }
    return bytes;
}
