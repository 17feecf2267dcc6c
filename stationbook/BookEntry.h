#pragma once

#include <QString>

// One station of the book: the name the operator knows it by, the phone
// number of its SIM in international form ("+393471234567") and a free note.
// The PIN is not here: it never reaches the book.
struct BookEntry {
    qint64 id = 0; // the book's key; 0 before the station is added
    QString name;
    QString number;
    QString note;
    bool operator==(const BookEntry&) const = default;
};
