#pragma once

#include <QByteArray>
#include <QString>

// The PC's 8-bit character set (Windows-1252), written out here because Qt
// only has a converter for it where it was built with ICU.
// Every byte decodes to one character: the five bytes Windows-1252 leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 code points of the
// same value, so any byte sequence round-trips unchanged.
class Windows1252 {
public:
    static QString decode(const QByteArray& bytes);
    // A character with no byte in the code page becomes '?'.
    static QByteArray encode(const QString& text);
    // The byte for one character; false when the code page has none.
    static bool encodeChar(QChar c, char* byte);
};
