#pragma once

#include <QString>

// One SMS command for the controller: its PIN immediately followed by the
// command's SMS text, exactly (no blank between; blanks and '#' at the end
// belong to the text). The message goes as a single SMS or not at all: in
// the GSM 7-bit alphabet up to 160 septets (the extension table's characters
// count two), otherwise in UCS-2 up to 70 UTF-16 units.
class SmsMessage {
public:
    enum class Coding { Gsm7, Ucs2 };

    static constexpr int kGsm7Limit = 160;
    static constexpr int kUcs2Limit = 70;

    SmsMessage(const QString& pin, const QString& commandText);

    // What is sent.
    const QString& text() const { return text_; }
    // The text with the PIN covered ("***C##Q9"), for the log and the screen.
    QString maskedText() const;
    Coding coding() const { return coding_; }
    // Septets (7-bit) or UTF-16 units (UCS-2) the text takes, and the limit.
    int length() const { return length_; }
    int limit() const { return coding_ == Coding::Gsm7 ? kGsm7Limit : kUcs2Limit; }
    // The characters outside the 7-bit alphabet that make the text go in
    // UCS-2, each once, in the order they first appear.
    const QString& ucs2Characters() const { return ucs2Characters_; }

    // Why the message cannot be sent, in Italian (bad PIN, a hint instead of
    // a command text, too long for one SMS); empty when it can.
    const QString& problem() const { return problem_; }
    bool sendable() const { return problem_.isEmpty(); }
    // "12 di 160 caratteri (alfabeto GSM a 7 bit)" and the like.
    QString lengthDescription() const;
    // The warning to show while ucs2Characters() is not empty, else empty.
    QString codingWarning() const;

private:
    QString text_;
    int pinSize_ = 0;
    Coding coding_ = Coding::Gsm7;
    int length_ = 0;
    QString ucs2Characters_;
    QString problem_;
};
