/*
 * Builds one controller SMS from a PIN and a command text and judges it once, in the constructor.
 * It picks the coding from the characters, counts the length in that coding and records the first
 * problem it finds: the PIN's before the command text's, and either before the length. The other
 * methods only read what the constructor stored, and maskedText hides the PIN by the PIN length
 * stored there.
 */
#include "sms/SmsMessage.h"

#include "sms/CommandBoxText.h"
#include "sms/ControllerPin.h"
#include "sms/Gsm7Alphabet.h"

#include <QStringList>

namespace {

// The characters as the operator can read them: «°», «ò» ..., invisible ones
// by their code (U+00A0).
QString shown(const QString& characters)
{
    QStringList parts;
    for (QChar c : characters) {
        // Spaces and unprintable characters would look empty between the guillemets, so they are
        // shown as a four-digit hex code; a tab, for example, shows as U+0009.
        if (c.isPrint() && !c.isSpace())
            parts << QStringLiteral("«%1»").arg(c);
        else
            parts << QStringLiteral("U+%1").arg(QString::number(c.unicode(), 16).toUpper().rightJustified(4, u'0'));
    }
    return parts.join(QStringLiteral(" "));
}

} // namespace

SmsMessage::SmsMessage(const QString& pin, const QString& commandText)
    : text_(pin + commandText), pinSize_(int(pin.size()))
{
    for (QChar c : std::as_const(text_)) {
        // A septet count of zero marks a character outside the 7-bit alphabet; the contains check
        // keeps each such character only once.
        if (Gsm7Alphabet::septets(c) == 0 && !ucs2Characters_.contains(c))
            ucs2Characters_ += c;
    }
    if (ucs2Characters_.isEmpty()) {
        coding_ = Coding::Gsm7;
        // In GSM 7 the length is the sum of septets, so it can be larger than the number of
        // characters.
        length_ = Gsm7Alphabet::septets(text_);
    } else {
        coding_ = Coding::Ucs2;
        // In UCS-2 the length is the count of UTF-16 units, so a character outside the Basic
        // Multilingual Plane counts as two.
        length_ = int(text_.size());
    }

    // Each check runs only while no earlier one has found a problem, so the operator sees one
    // problem at a time.
    problem_ = ControllerPin::problem(pin);
    if (problem_.isEmpty())
        problem_ = CommandBoxText::problem(commandText);
    // limit() follows the coding chosen above. A 100-septet text passes in GSM 7, but fails once a
    // single non-GSM character moves it to UCS-2 with a limit of 70.
    if (problem_.isEmpty() && length_ > limit()) {
        problem_ = coding_ == Coding::Gsm7
            ? QStringLiteral("Il messaggio è lungo %1 caratteri e un SMS ne porta al massimo %2: "
                             "non viene diviso in più SMS, quindi così non si può inviare.")
                  .arg(length_)
                  .arg(kGsm7Limit)
            : QStringLiteral("Il messaggio contiene caratteri fuori dall'alfabeto GSM (%1), perciò un SMS ne porta "
                             "al massimo %2, e questo è lungo %3: non viene diviso in più SMS, quindi così non si "
                             "può inviare.")
                  .arg(shown(ucs2Characters_))
                  .arg(kUcs2Limit)
                  .arg(length_);
    }
}

QString SmsMessage::maskedText() const
{
    // With PIN "123" and text "123C##Q9", pinSize_ is 3 and the result is "***C##Q9". An empty PIN
    // still gives the three asterisks.
    return QStringLiteral("***") + text_.mid(pinSize_);
}

QString SmsMessage::lengthDescription() const
{
    return coding_ == Coding::Gsm7
        ? QStringLiteral("%1 di %2 caratteri (alfabeto GSM a 7 bit)").arg(length_).arg(kGsm7Limit)
        : QStringLiteral("%1 di %2 caratteri (UCS-2)").arg(length_).arg(kUcs2Limit);
}

QString SmsMessage::codingWarning() const
{
    if (ucs2Characters_.isEmpty())
        return {};
    return QStringLiteral("Attenzione: %1 non %2 nell'alfabeto GSM, quindi il messaggio va in UCS-2 e porta al "
                          "massimo %3 caratteri; la centralina potrebbe non riconoscere il comando.")
        .arg(shown(ucs2Characters_), ucs2Characters_.size() == 1 ? QStringLiteral("è") : QStringLiteral("sono"))
        .arg(kUcs2Limit);
}
