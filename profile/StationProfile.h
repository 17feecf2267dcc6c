#pragma once

#include "profile/ProfileSchema.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// A station profile: the inputs of the panels as values, with a small header,
// and its file form: a readable INI-style text in UTF-8.
//
//   [profilo]
//   formato = 1.0
//   console = 6.4
//   data = 2026-12-13 10:30
//   stazione = "Rifugio Monte Alto"
//   nota = "..."
//   [impostazioni]
//   ; Nuovo PIN
//   Text9 = "123"
//   Check8 = 1
//
// Reading checks the whole text before anything is handed out: a text that
// is not a profile, of a newer format, or with any value no input can hold is
// refused as a whole, and so is a header field with a control character or
// longer than kMaxHeaderLength. Keys a newer minor format added are skipped
// and listed. Every text a message quotes is cut to an excerpt.
class StationProfile {
public:
    static constexpr int kFormatMajor = 1;
    static constexpr int kFormatMinor = 0;
    // Anything larger is no profile.
    static constexpr qsizetype kMaxFileSize = 256 * 1024;
    // The most characters of a header field ("stazione", "nota", ...).
    static constexpr int kMaxHeaderLength = 200;

    struct Header {
        QString format;  // "1.0"; written as the current format
        QString console; // the console's version that wrote it
        QString date;    // when it was written, as text
        QString station; // the operator's name for the station
        QString note;    // the operator's note
    };
    struct Value {
        QString panel;
        QString key;
        QString value;
        bool operator==(const Value&) const = default;
    };

    struct ReadResult {
        bool ok = false;
        QList<Value> values;  // in file order; only when ok
        Header header;
        QStringList errors;   // "riga 12, chiave \"Combo6\": ..." when not ok
        QStringList skipped;  // keys of a newer minor format, left aside
    };

    Header header;
    QList<Value> values;

    // The value of `key` in `panel`; null when the profile has none, empty
    // (not null) when it holds an empty one.
    QString value(const QString& panel, const QString& key) const;
    // The entry of `key` in `panel`; nullptr when the profile has none.
    const Value* find(const QString& panel, const QString& key) const;

    // The file's text. Values follow the schema's order, each after a note
    // with its description; secret fields are left out and said so.
    QByteArray toText(const ProfileSchema& schema) const;

    static ReadResult fromText(const QByteArray& bytes, const ProfileSchema& schema);

    // Why `value` cannot go into `field`; empty when it can.
    static QString checkValue(const ProfileField& field, const QString& value);
    // Why `value` cannot be a header field: a control character (or one that
    // turns the writing direction), or more than kMaxHeaderLength characters;
    // empty when it can.
    static QString checkHeaderValue(const QString& value);
};
