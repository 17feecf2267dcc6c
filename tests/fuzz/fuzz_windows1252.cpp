// The PC's code page both ways: every byte sequence decodes to as many
// characters and encodes back unchanged; any text encodes to one byte per
// UTF-16 unit, '?' where the code page has no byte.
#include "FuzzInput.h"

#include "core/Windows1252.h"

#include <QByteArray>
#include <QString>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString text = Windows1252::decode(bytes);
    FUZZ_CHECK(text.size() == bytes.size(), "not one character per byte");
    FUZZ_CHECK(Windows1252::encode(text) == bytes, "bytes do not round-trip");

    // The same bytes read as UTF-16 units: any text at all.
    const QString any(reinterpret_cast<const QChar*>(data), static_cast<qsizetype>(size / 2));
    const QByteArray encoded = Windows1252::encode(any);
    FUZZ_CHECK(encoded.size() == any.size(), "not one byte per character");
    for (qsizetype i = 0; i < any.size(); ++i) {
        char byte = 0;
        if (Windows1252::encodeChar(any[i], &byte)) {
            FUZZ_CHECK(encoded[i] == byte, "encode and encodeChar differ");
            FUZZ_CHECK(Windows1252::decode(QByteArray(1, byte)) == QString(any[i]), "character does not round-trip");
        } else {
            FUZZ_CHECK(encoded[i] == '?', "a character without a byte is not '?'");
        }
    }
    return 0;
}
