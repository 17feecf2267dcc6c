#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// How the session log writes its lines (UTF-8). Bytes of the line are shown
// as their Windows-1252 characters when printable; every other byte, and the
// two characters that delimit shown bytes ('<' and '"'), as "<XX>" with the
// byte in two upper-case hex digits. One convention for sent and received
// bytes alike, and reversible: bytesOf() gives the bytes back.
class LogLineFormat {
public:
    // "HH:mm:ss.zzz" for a time of day in milliseconds (0 to 86399999).
    static void appendTime(QByteArray& out, int msOfDay);
    // Bytes as described above.
    static void appendBytes(QByteArray& out, QByteArrayView bytes);
    // Text decoded from the line one character per byte (Windows-1252):
    // written as appendBytes would write those bytes.
    static void appendDecoded(QByteArray& out, QStringView text);
    // A text the operator was shown (a box, a caption): as it reads, with its
    // control characters (line breaks among them) as "<XX>".
    static void appendMessage(QByteArray& out, QStringView text);
    // The bytes a shown text stands for (the reverse of appendBytes).
    static QByteArray bytesOf(QByteArrayView shown);
    // "50 4B 0D" for the bytes.
    static QString hex(QByteArrayView bytes);
};
