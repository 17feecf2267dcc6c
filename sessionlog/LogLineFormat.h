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
//
// Two marks on received lines never occur in shown bytes, since a '<' there
// always opens "<XX>" with two upper-case hex digits:
// - "<continua>" ends a piece of a line cut at ReceivedLineAssembler::
//   kMaxLineBytes received bytes: the line has no line end there, and its
//   bytes go on in the next received line ("← ") of the log;
// - "<riga vuota ×N>" in place of the bytes stands for N empty received
//   lines in a row (N line ends, which the log writes as N lines "← ").
class LogLineFormat {
public:
    static constexpr char kCutMark[] = "<continua>";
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
    // "<riga vuota ×N>".
    static void appendEmptyRun(QByteArray& out, quint64 lines);
    // N for a shown text that is "<riga vuota ×N>", else 0.
    static quint64 emptyRunOf(QByteArrayView shown);
    // "50 4B 0D" for the bytes.
    static QString hex(QByteArrayView bytes);
};
