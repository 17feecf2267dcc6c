#pragma once

#include <QString>

// Phone numbers as the book keeps them and as the modem reports senders.
class PhoneNumber {
public:
    static constexpr int kMinDigits = 8;
    static constexpr int kMaxDigits = 15; // the longest international number

    // The number without the blanks, dots, dashes, slashes and brackets people
    // write in it, with a leading "00" turned into "+".
    static QString cleaned(const QString& text);
    // Why the cleaned `text` is not a number in international form ("+" then
    // kMinDigits to kMaxDigits digits), in Italian; empty when it is.
    static QString problem(const QString& text);
    // Whether two numbers name the same line: equal once cleaned, or one
    // written without the country code and equal to the other's last digits
    // (at least kMinDigits - 2 of them).
    static bool same(const QString& a, const QString& b);
};
