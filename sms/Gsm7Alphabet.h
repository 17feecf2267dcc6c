#pragma once

#include <QChar>
#include <QStringView>

// The GSM 03.38 default alphabet of SMS texts, with its extension table.
class Gsm7Alphabet {
public:
    // Septets `c` takes in a 7-bit message: 1 for the basic table, 2 for the
    // extension table (form feed ^ { } \ [ ~ ] | €), 0 when the alphabet lacks
    // it.
    static int septets(QChar c);
    // Septets of the whole text; -1 when some character is not in the alphabet.
    static int septets(QStringView text);
};
