/*
 * Turns line bytes and text into the log's UTF-8 shown form, and back again. A 256-entry table is
 * built once on first use. For each byte it holds either that byte's Windows-1252 character in
 * UTF-8 or the four-character "<XX>" escape. appendBytes and appendDecoded copy from this table,
 * and bytesOf parses escapes and re-encodes characters to recover the bytes. The other functions
 * write the time stamp, operator messages, the empty-run mark and a spaced hex dump.
 */
#include "sessionlog/LogLineFormat.h"

#include "core/Windows1252.h"

#include <array>
#include <cstring>

namespace {

// Upper-case only, and hexValue accepts only these, so a lower-case "<0d>" is not read as an
// escape by bytesOf.
constexpr char kHexDigits[] = "0123456789ABCDEF";

// What one byte becomes in the log: at most four UTF-8 bytes.
struct Shown {
    // All four chars are always copied from an entry, but only the first size of them count.
    std::array<char, 4> text{};
    quint8 size = 0;
};

// '<' and '"' are never printable, so a '<' in the log always starts an escape and a '"' can close
// quoted bytes.
bool printable(unsigned char b)
{
    if (b == '<' || b == '"')
        return false;
    if (b >= 0x20 && b < 0x7F)
        return true;
    // Undefined in the code page, or invisible (no-break space, soft hyphen).
    if (b < 0xA0)
        return b >= 0x80 && b != 0x81 && b != 0x8D && b != 0x8F && b != 0x90 && b != 0x9D;
    return b != 0xA0 && b != 0xAD;
}

// A printable byte is decoded through the code page and stored as its UTF-8 bytes, so 0x41 gives
// "A" with size 1. Any other byte, such as 0x0D, gives "<0D>" with size 4.
std::array<Shown, 256> makeTable()
{
    std::array<Shown, 256> table{};
    for (int b = 0; b < 256; ++b) {
        Shown& s = table[size_t(b)];
        if (printable(static_cast<unsigned char>(b))) {
            const QByteArray utf8 = Windows1252::decode(QByteArray(1, char(b))).toUtf8();
            s.size = quint8(utf8.size());
            for (qsizetype i = 0; i < utf8.size(); ++i)
                s.text[size_t(i)] = utf8[i];
        } else {
            s.text = {'<', kHexDigits[b >> 4], kHexDigits[b & 15], '>'};
            s.size = 4;
        }
    }
    return table;
}

const std::array<Shown, 256>& table()
{
    // A function-local static, so the table is built on the first call only, and C++ makes that
    // initialisation thread-safe.
    static const std::array<Shown, 256> kTable = makeTable();
    return kTable;
}

// Writes exactly two digits, so value must be 0 to 99.
void appendTwoDigits(char* at, int value)
{
    at[0] = char('0' + value / 10);
    at[1] = char('0' + value % 10);
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

// Writes exactly twelve characters with no terminator. For example, 45296789 ms is 12 h
// (43200000), then 34 min, 56 s and 789 ms, giving "12:34:56.789".
void LogLineFormat::appendTime(QByteArray& out, int msOfDay)
{
    char text[12];
    appendTwoDigits(text, msOfDay / 3600000);
    text[2] = ':';
    appendTwoDigits(text + 3, msOfDay / 60000 % 60);
    text[5] = ':';
    appendTwoDigits(text + 6, msOfDay / 1000 % 60);
    text[8] = '.';
    const int ms = msOfDay % 1000;
    text[9] = char('0' + ms / 100);
    appendTwoDigits(text + 10, ms % 100);
    out.append(text, sizeof text);
}

void LogLineFormat::appendBytes(QByteArray& out, QByteArrayView bytes)
{
    // Room for the longest form of every byte, then back to what was used.
    const auto& shown = table();
    const qsizetype start = out.size();
    out.resize(start + bytes.size() * 4);
    char* at = out.data() + start;
    for (const char b : bytes) {
        const Shown& s = shown[static_cast<unsigned char>(b)];
        // Copying all four chars stays inside the reserved room. The pointer moves only by the
        // entry's size, so the next byte overwrites the unused tail.
        std::memcpy(at, s.text.data(), 4);
        at += s.size;
    }
    // Trims to what was written. For "A\r", 8 chars are reserved and 5 are kept: "A" then "<0D>".
    out.resize(at - out.constData());
}

// Turns each character back into its byte. Code units below 0x100 are taken as the byte itself,
// others are encoded through Windows-1252, and '?' is used when there is no byte. The byte is then
// written from the same table as in appendBytes.
void LogLineFormat::appendDecoded(QByteArray& out, QStringView text)
{
    const auto& shown = table();
    const qsizetype start = out.size();
    out.resize(start + text.size() * 4);
    char* at = out.data() + start;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        char byte = '?';
        if (u < 0x100)
            byte = char(u);
        else if (!Windows1252::encodeChar(c, &byte))
            byte = '?';
        const Shown& s = shown[static_cast<unsigned char>(byte)];
        std::memcpy(at, s.text.data(), 4);
        at += s.size;
    }
    out.resize(at - out.constData());
}

// Copies runs of ordinary characters as UTF-8 and writes each control character (below 0x20, or
// 0x7F) as "<XX>" from its low byte, so "a\nb" becomes "a<0A>b". '<' and '"' are left as they are
// here.
void LogLineFormat::appendMessage(QByteArray& out, QStringView text)
{
    qsizetype from = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (u >= 0x20 && u != 0x7F)
            continue;
        out.append(text.mid(from, i - from).toUtf8());
        const char escaped[4] = {'<', kHexDigits[(u >> 4) & 15], kHexDigits[u & 15], '>'};
        out.append(escaped, sizeof escaped);
        from = i + 1;
    }
    out.append(text.mid(from).toUtf8());
}

// Decodes the UTF-8 and walks the characters. A '<', two upper-case hex digits and a '>' give one
// byte and skip four characters. Any other character is encoded back through Windows-1252, or
// becomes '?'. For example, "A<0D>" gives 0x41 0x0D.
QByteArray LogLineFormat::bytesOf(QByteArrayView shown)
{
    QByteArray bytes;
    bytes.reserve(shown.size());
    const QString text = QString::fromUtf8(shown);
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('<') && i + 3 < text.size() && text[i + 3] == QLatin1Char('>')) {
            const int high = hexValue(char(text[i + 1].unicode()));
            const int low = hexValue(char(text[i + 2].unicode()));
            // The ASCII check is needed because char() truncates. Without it, U+0130 would become
            // 0x30 and pass as the digit '0'.
            if (high >= 0 && low >= 0 && text[i + 1].unicode() < 0x80 && text[i + 2].unicode() < 0x80) {
                bytes.append(char(high * 16 + low));
                i += 3;
                continue;
            }
        }
        char byte = '?';
        if (!Windows1252::encodeChar(text[i], &byte))
            byte = '?';
        bytes.append(byte);
    }
    return bytes;
}

namespace {
constexpr char kRunOpen[] = "<riga vuota \xC3\x97"; // <riga vuota ×
} // namespace

void LogLineFormat::appendEmptyRun(QByteArray& out, quint64 lines)
{
    out += kRunOpen;
    out += QByteArray::number(lines);
    out += '>';
}

quint64 LogLineFormat::emptyRunOf(QByteArrayView shown)
{
    const QByteArrayView open(kRunOpen);
    // Requires the opening, a closing '>' and at least one character between them, and that
    // character span must parse wholly as an unsigned number. "<riga vuota ×12>" gives 12; any
    // other text gives 0.
    if (!shown.startsWith(open) || !shown.endsWith('>') || shown.size() < open.size() + 2)
        return 0;
    bool ok = false;
    const quint64 lines = shown.sliced(open.size(), shown.size() - open.size() - 1).toULongLong(&ok);
    return ok ? lines : 0;
}

// Two upper-case hex digits per byte, with single spaces only between bytes; an empty input gives
// an empty string.
QString LogLineFormat::hex(QByteArrayView bytes)
{
    QString text;
    text.reserve(bytes.size() * 3);
    for (const char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        if (!text.isEmpty())
            text += QLatin1Char(' ');
        text += QLatin1Char(kHexDigits[u >> 4]);
        text += QLatin1Char(kHexDigits[u & 15]);
    }
    return text;
}
