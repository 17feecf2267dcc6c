#pragma once

#include <QString>

// What the port settings dialog shows of a settings text "speed,parity,data,stop":
// each field is read at its place counted from the end of the text, two places
// further left when the stop bits are "1.5" (the text then holds a "."). Each
// member is the list entry to select, or empty when the text selects none.
struct ShownLineSettings {
    // "Even", "Odd", "None", "Mark" or "Space" for the lower-case letters
    // e, o, n, m, s; any other character selects none.
    QString parity;
    // The one character of the data bits field.
    QString dataBits;
    // The last one or three characters ("1", "2", "1.5").
    QString stopBits;

    static ShownLineSettings of(const QString& settings);
};
