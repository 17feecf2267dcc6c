/*
 * Counts how many 7-bit septets a character or a text takes in an SMS by looking it up in two
 * tables. Characters in the extension table cost an escape plus a septet; those in the basic table
 * of 128 code points cost one. The text overload adds up the counts for each character and gives
 * up at the first character that neither table holds.
 */
#include "sms/Gsm7Alphabet.h"

namespace {

// The basic table in code order; the escape to the extension table (0x1B)
// stands as a character no text can hold.
constexpr char16_t kBasic[128] = {
    u'@',    u'\u00A3', u'$',      u'\u00A5', u'\u00E8', u'\u00E9', u'\u00F9', u'\u00EC',
    u'\u00F2', u'\u00C7', u'\n',    u'\u00D8', u'\u00F8', u'\r',     u'\u00C5', u'\u00E5',
    u'\u0394', u'_',     u'\u03A6', u'\u0393', u'\u039B', u'\u03A9', u'\u03A0', u'\u03A8',
    u'\u03A3', u'\u0398', u'\u039E', u'\uFFFF', u'\u00C6', u'\u00E6', u'\u00DF', u'\u00C9',
    u' ',    u'!',     u'"',      u'#',      u'\u00A4', u'%',      u'&',      u'\'',
    u'(',    u')',     u'*',      u'+',      u',',      u'-',      u'.',      u'/',
    u'0',    u'1',     u'2',      u'3',      u'4',      u'5',      u'6',      u'7',
    u'8',    u'9',     u':',      u';',      u'<',      u'=',      u'>',      u'?',
    u'\u00A1', u'A',    u'B',      u'C',      u'D',      u'E',      u'F',      u'G',
    u'H',    u'I',     u'J',      u'K',      u'L',      u'M',      u'N',      u'O',
    u'P',    u'Q',     u'R',      u'S',      u'T',      u'U',      u'V',      u'W',
    u'X',    u'Y',     u'Z',      u'\u00C4', u'\u00D6', u'\u00D1', u'\u00DC', u'\u00A7',
    u'\u00BF', u'a',    u'b',      u'c',      u'd',      u'e',      u'f',      u'g',
    u'h',    u'i',     u'j',      u'k',      u'l',      u'm',      u'n',      u'o',
    u'p',    u'q',     u'r',      u's',      u't',      u'u',      u'v',      u'w',
    u'x',    u'y',     u'z',      u'\u00E4', u'\u00F6', u'\u00F1', u'\u00FC', u'\u00E0',
};

// The extension table: each is the escape plus one septet.
constexpr char16_t kExtension[] = {u'\f', u'^', u'{', u'}', u'\\', u'[', u'~', u']', u'|', u'\u20AC'};

} // namespace

int Gsm7Alphabet::septets(QChar c)
{
    const char16_t u = c.unicode();
    // The escape's slot in the basic table holds this value, so it is refused here before the
    // table scan would count it as a basic character.
    if (u == u'\uFFFF')
        return 0;
    for (char16_t e : kExtension) {
        if (e == u)
            return 2;
    }
    for (char16_t b : kBasic) {
        if (b == u)
            return 1;
    }
    return 0;
}

int Gsm7Alphabet::septets(QStringView text)
{
    int total = 0;
    // For example "123 {" is four basic characters and one extension character, 1+1+1+1+2 = 6; an
    // empty text gives 0.
    for (QChar c : text) {
        const int n = septets(c);
        // A single unknown character makes the whole count -1, whatever came before it.
        if (n == 0)
            return -1;
        total += n;
    }
    return total;
}
