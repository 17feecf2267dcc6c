/*
 * Turns one command text from the console into a DecodedCommand by trying recognisers in a fixed
 * order: an exact match against the fixed commands, then the upload blocks "G1" to "G6", the
 * station settings, the two-digit settings, the settings with a two-character code at the end, and
 * last those keyed by the letter after 'P'. The first recogniser that accepts the text wins, so
 * this order settles which reading a text gets. Each recogniser gives nothing on any mismatch of
 * shape or range rather than a partial result. A text none accepts becomes Unknown with its bytes
 * in hex, cut short after a "G3" when bytes follow it. The name tables give the Italian wording of
 * each value.
 */
#include "Decoder.h"

#include "ByteText.h"

#include <array>
#include <chrono>
#include <optional>
#include <string>

namespace {

using Kind = CommandKind;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// True only for a non-empty run of '0' to '9', so an empty parameter never counts as a number.
bool allDigits(std::string_view s)
{
    for (const char c : s) {
        if (!isDigit(c))
            return false;
    }
    return !s.empty();
}

// The byte as 0 to 255; without the cast a byte with the high bit set would give a negative number
// wherever char is signed.
int code(char c)
{
    return static_cast<unsigned char>(c);
}

// Two digit characters as a number 0 to 99; -1 when either is no digit.
int twoDigits(char tens, char units)
{
    return isDigit(tens) && isDigit(units) ? (tens - '0') * 10 + (units - '0') : -1;
}

// Expects digits only, so callers check with allDigits first; they pass at most four digits, e.g.
// "0042" gives 42.
int number(std::string_view digits)
{
    int value = 0;
    for (const char c : digits)
        value = value * 10 + (c - '0');
    return value;
}

// The clock is left at CivilTime's default; only the clock-setting branch fills it in afterwards.
DecodedCommand make(Kind kind, std::string meaning, int first = 0, int second = 0, std::string text = {})
{
    DecodedCommand d;
    d.kind = kind;
    d.meaning = std::move(meaning);
    d.first = first;
    d.second = second;
    d.text = std::move(text);
    return d;
}

// Only for meanings: the raw text goes into DecodedCommand::text separately.
std::string quoted(std::string_view text)
{
    return "\"" + byte_text::printable(text) + "\"";
}

// The first item goes in with no separator, so "a" then "b" gives "a, b".
std::string joined(const std::string& head, const std::string& item)
{
    return head.empty() ? item : head + ", " + item;
}

// A command matched only as a whole text, byte for byte; first carries the list number of the
// ListCount entries and 0 for the others.
struct FixedCommand {
    std::string_view text;
    Kind kind;
    int first;
    const char* meaning;
};

// Matched by exact equality before any other recogniser, so these texts take no parameter; a text
// with any byte added or changed goes on to the parametric recognisers instead.
constexpr std::array kFixedCommands{
    FixedCommand{"PK####", Kind::ReadClock, 0, "Lettura orologio interno"},
    FixedCommand{"P###S9", Kind::GsmSignal, 0, "Test livello segnale GSM"},
    FixedCommand{"PV", Kind::RadioOn, 0, "Radio VHF/LPD attivata"},
    FixedCommand{"P####5", Kind::ResetCounters, 0, "Contatori azzerati"},
    FixedCommand{"P###F1", Kind::VoiceUserCount, 0, "Numero utenti fonia"},
    FixedCommand{"P###11", Kind::ListCount, 1, "Numero utenti lista 1"},
    FixedCommand{"P###21", Kind::ListCount, 2, "Numero utenti lista 2"},
    FixedCommand{"P###31", Kind::ListCount, 3, "Numero utenti lista 3"},
    FixedCommand{"P###41", Kind::ListCount, 4, "Numero utenti lista 4"},
    FixedCommand{"P####*", Kind::UserCheckOff, 0, "Controllo utente escluso"},
    FixedCommand{"P#####", Kind::UserCheckOn, 0, "Controllo utente inserito"},
    FixedCommand{"P###T9", Kind::CameraTest, 0, "Test telecamera"},
    FixedCommand{"P+", Kind::ImageSendTest, 0, "Test invio immagine al server avviato"},
    FixedCommand{"P##1H3", Kind::SdDownload, 0, "Scarico dati da SD card su server FTP avviato"},
    FixedCommand{"PST", Kind::SdStop, 0, "Acquisizione ed estrazione SD card fermate"},
    FixedCommand{"P###X3", Kind::SdFormat, 0, "SD card formattata: dati cancellati"},
    FixedCommand{"PG", Kind::WebPageTest, 0, "Test aggiornamento pagina web avviato"},
    FixedCommand{"P###Q9", Kind::RamTest, 0, "Test RAM interna: OK"},
    FixedCommand{"P###X9", Kind::CancelDiversions, 0, "Deviazioni numero SIM card annullate"},
    FixedCommand{"PJ", Kind::UploadStart, 0, "Impostazioni server: attendo i blocchi da G1 a G6"},
};

// Indexed by the parameter digit, which decodeCodeLast keeps to 0 to 2 for both this table and the
// next.
constexpr std::array<const char*, 3> kUnits{"nodi", "m/s", "km/h"};
constexpr std::array<const char*, 3> kResolutions{"1280x960", "640x480", "OFF (webcam disattivata)"};
// Indexed by an operator digit; both callers accept only '1' to '4', so entry 0 is never reached.
constexpr std::array<const char*, 5> kOperators{"", "TIM", "VODAFONE", "WIND", "WIND.BIZ"};
// Indexed by the "A9" digit, kept to 0 to 3.
constexpr std::array<const char*, 4> kAnemometers{"Peet Bross", "La Crosse", "Davis", "Seriale"};
// Indexed by the digit '0' to '4' of a "P###" command ending in '4'.
constexpr std::array<const char*, 5> kMemories{"utenti messaggio", "utenti SMS lista 1", "utenti SMS lista 2",
                                               "utenti SMS lista 3", "utenti ch. lista 4"};
// The function flags by weight 1, 2, 4, 8, 16.
constexpr std::array<const char*, 5> kFunctions{"invio SMS e chiamate", "dati su porta seriale",
                                                "test dati vento su display", "chiamata per liste 1 e 2",
                                                "aggiornamento web"};
// The direction quadrants by weight 1, 2, 4, 8.
constexpr std::array<const char*, 4> kQuadrants{"Nord-Ovest", "Ovest-Sud", "Sud-Est", "Est-Nord"};
// The voice message items in flag order; the third is the direction.
constexpr std::array<const char*, 8> kVoiceItems{
    "umidita'", "spot pubblicitario", "", "pressione atmosferica", "pioggia giornaliera",
    "tensione sistema", "temperatura max e min", "irraggiamento solare"};

// One text block of the upload: the kind it decodes to and the name used in its meaning.
struct UploadField {
    Kind kind;
    std::size_t width;
    const char* name;
};

// The text fields of the blocks "G2" to "G6".
constexpr std::array<UploadField, 5> kUploadFields{
    UploadField{Kind::UploadUser, 29, "user name FTP"},
    UploadField{Kind::UploadPassword, 18, "password"},
    UploadField{Kind::UploadUrl, 29, "URL sito"},
    UploadField{Kind::UploadPhpFile, 5, "nome file PHP"},
    UploadField{Kind::UploadDirectory, 29, "directory primaria"},
};

std::optional<DecodedCommand> decodeUploadBlock(std::string_view c)
{
    // uploadBlockLength gives 0 for any second byte other than '1' to '6', so this check also
    // keeps the kUploadFields index below within 0 to 4.
    if (c.size() < 2 || c[0] != 'G' || Decoder::uploadBlockLength(c[1]) == 0)
        return std::nullopt;
    if (c[1] == '1') {
        // Nine bytes: 'G', '1', the operator digit, four address bytes, 'P', 'a'.
        if (c.size() != 9 || c[2] < '1' || c[2] > '4' || c[7] != 'P' || c[8] != 'a')
            return std::nullopt;
        const int op = c[2] - '0';
        const std::string address = std::to_string(code(c[3])) + "." + std::to_string(code(c[4])) + "." +
            std::to_string(code(c[5])) + "." + std::to_string(code(c[6]));
        return make(Kind::UploadAddress,
                    std::string("Server: gestore ") + kOperators[std::size_t(op)] + ", IP " + address, op, 0,
                    address);
    }
    // c[1] is '2' to '6' here, so the index is 0 to 4: "G2" is the user name, "G3" the password
    // and so on.
    const UploadField& field = kUploadFields[std::size_t(c[1] - '2')];
    // The text ends at the first carriage return after the prefix; a block with no carriage return
    // is rejected.
    const std::size_t end = c.find('\r', 2);
    bool valid = c.size() == Decoder::uploadBlockLength(c[1]) && end != std::string_view::npos;
    // Every byte from that first carriage return to the end must be one too, as the fill runs to
    // the fixed length; e.g. an 8-byte "G5" holding "abc" is "G5abc" and three carriage returns. A
    // block of fill only gives an empty text.
    for (std::size_t i = end; valid && i < c.size(); ++i)
        valid = c[i] == '\r';
    if (!valid)
        return std::nullopt;
    const std::string_view text = c.substr(2, end - 2);
    // The password's bytes are not put in text or meaning: only its length, in the meaning and in
    // first.
    if (field.kind == Kind::UploadPassword)
        return make(field.kind, "Server: password ricevuta (" + std::to_string(text.size()) + " caratteri)",
                    int(text.size()));
    return make(field.kind, std::string("Server: ") + field.name + " " + quoted(text), 0, 0, std::string(text));
}

// The settings with a fixed prefix: PIN change, clock setting, double alarm, function flags and
// memory clearing.
std::optional<DecodedCommand> decodeStation(std::string_view c)
{
    // "PIN" and exactly three digits.
    if (c.size() == 6 && c.substr(0, 3) == "PIN" && allDigits(c.substr(3)))
        return make(Kind::PinChange, "PIN cambiato: " + std::string(c.substr(3)), 0, 0, std::string(c.substr(3)));
    // "PO" and ten digits HHMMDDMMYY, the year read as 20YY; allDigits guarantees twoDigits never
    // gives -1 below.
    if (c.size() == 12 && c.substr(0, 2) == "PO" && allDigits(c.substr(2))) {
        CivilTime t;
        t.hour = twoDigits(c[2], c[3]);
        t.minute = twoDigits(c[4], c[5]);
        t.day = twoDigits(c[6], c[7]);
        t.month = twoDigits(c[8], c[9]);
        t.year = 2000 + twoDigits(c[10], c[11]);
        // year_month_day::ok rejects month 0, months above 12 and days past the month's end, leap
        // years included: "PO1200290224" is accepted, "PO1200290223" is not.
        const std::chrono::year_month_day date{std::chrono::year{t.year}, std::chrono::month{unsigned(t.month)},
                                               std::chrono::day{unsigned(t.day)}};
        if (t.hour > 23 || t.minute > 59 || !date.ok())
            return std::nullopt;
        // Built from the received digit pairs, so leading zeros stay, as in "09:05".
        DecodedCommand d = make(Kind::SetClock, "Orologio impostato: " + std::string(c.substr(2, 2)) + ":" +
                                                    std::string(c.substr(4, 2)) + " del " +
                                                    std::string(c.substr(6, 2)) + "/" + std::string(c.substr(8, 2)) +
                                                    "/" + std::to_string(t.year));
        d.clock = t;
        return d;
    }
    // "P##D", then '0' (off) or '1' (on), then '9'.
    if (c.size() == 6 && c.substr(0, 4) == "P##D" && (c[4] == '0' || c[4] == '1') && c[5] == '9') {
        const int on = c[4] - '0';
        return make(Kind::DoubleAlarm,
                    std::string("Doppio allarme SMS mattina e pomeriggio: ") + (on ? "attivo" : "disattivo"), on);
    }
    if (c.size() == 6 && c.substr(0, 4) == "P###") {
        const int v = code(c[4]);
        // With '9' last, the fourth byte's code minus 32 is a five-bit flag set, bit i naming
        // kFunctions[i]; e.g. '%' (code 37) gives flags 5, the first and third functions.
        if (c[5] == '9' && v >= 32 && v <= 63) {
            const int flags = v - 32;
            std::string names;
            for (std::size_t bit = 0; bit < kFunctions.size(); ++bit) {
                if (flags & (1 << bit))
                    names = joined(names, kFunctions[bit]);
            }
            return make(Kind::FunctionFlags, "Funzioni attive: " + (names.empty() ? "nessuna" : names), flags);
        }
        // With '4' last, the fourth byte is a plain digit '0' to '4' choosing the memory.
        if (c[5] == '4' && c[4] >= '0' && c[4] <= '4') {
            const int memory = c[4] - '0';
            return make(Kind::ClearMemory, std::string("Memoria cancellata: ") + kMemories[std::size_t(memory)],
                        memory);
        }
    }
    return std::nullopt;
}

// "P##", two digits, a one-character code: the thresholds, the quadrants and
// the alarm hours.
std::optional<DecodedCommand> decodeTwoDigitSetting(std::string_view c)
{
    // Six bytes exactly: "P##", two digits, the code byte.
    if (c.size() != 6 || c.substr(0, 3) != "P##")
        return std::nullopt;
    const int value = twoDigits(c[3], c[4]);
    if (value < 0)
        return std::nullopt;
    switch (c[5]) {
    // The two digits are two thresholds 0 to 9, not one number: "P##356" gives threshold 1 = 3 and
    // threshold 2 = 5.
    case '6': {
        const int a = c[3] - '0';
        const int b = c[4] - '0';
        return make(Kind::WindThresholds,
                    "Soglie allarme vento: soglia 1 = " + std::to_string(a) + ", soglia 2 = " + std::to_string(b), a,
                    b);
    }
    case '7': {
        // A four-bit mask, so 0 to 15; bit i names kQuadrants[i], e.g. "P##057" gives 5:
        // Nord-Ovest and Sud-Est.
        if (value > 15)
            return std::nullopt;
        std::string names;
        for (std::size_t bit = 0; bit < kQuadrants.size(); ++bit) {
            if (value & (1 << bit))
                names = joined(names, kQuadrants[bit]);
        }
        return make(Kind::Quadrants, "Quadranti allarme vento: " + (names.empty() ? "nessuno" : names), value);
    }
    // Both alarm hours are kept to 0 to 23.
    case '5':
        if (value > 23)
            return std::nullopt;
        return make(Kind::AlarmStartHour, "Inizio fascia allarmi: ore " + std::to_string(value), value);
    case '2':
        if (value > 23)
            return std::nullopt;
        return make(Kind::AlarmEndHour, "Fine fascia allarmi: ore " + std::to_string(value), value);
    default:
        return std::nullopt;
    }
}

// "P##", a parameter, a two-character code that begins with a letter.
std::optional<DecodedCommand> decodeCodeLast(std::string_view c)
{
    if (c.size() < 6 || c.substr(0, 3) != "P##")
        return std::nullopt;
    const std::string_view tail = c.substr(c.size() - 2);
    // The parameter is everything between "P##" and the last two bytes; with at least six bytes it
    // has at least one.
    const std::string_view param = c.substr(3, c.size() - 5);
    // "Q3" alone takes a longer parameter: one to four digits, 0 turning the transfer off; e.g.
    // "P##12Q3" gives mail 12.
    if (tail == "Q3") {
        if (param.size() > 4 || !allDigits(param))
            return std::nullopt;
        const int mail = number(param);
        if (mail == 0)
            return make(Kind::DailyTransfer, "Trasferimento automatico dati quotidiano in FTP: disattivato", 0);
        return make(Kind::DailyTransfer,
                    "Trasferimento automatico dati quotidiano in FTP: attivo, numero email " + std::to_string(mail),
                    mail);
    }
    // Every other code takes exactly one parameter byte.
    if (param.size() != 1)
        return std::nullopt;
    const char p = param[0];
    // A non-digit gives -1, which fails every digit range check below.
    const int digit = isDigit(p) ? p - '0' : -1;
    if (tail == "V9" && digit >= 0 && digit <= 2)
        return make(Kind::Unit, std::string("Unita' di misura: ") + kUnits[std::size_t(digit)], digit);
    if (tail == "R9" && digit >= 0 && digit <= 2)
        return make(Kind::Resolution, std::string("Risoluzione webcam: ") + kResolutions[std::size_t(digit)], digit);
    // Any digit 0 to 9 is accepted as the threshold.
    if (tail == "K9" && digit >= 0)
        return make(Kind::UpdateThreshold, "Soglia vento aggiornamento dati: " + std::to_string(digit) + " nodi",
                    digit);
    // 1 to 9; 1 gets its own wording.
    if (tail == "M9" && digit >= 1) {
        return make(Kind::ImageFrequency,
                    digit == 1 ? std::string("Frequenza aggiornamento immagine: a ogni connessione")
                               : "Frequenza aggiornamento immagine: ogni " + std::to_string(digit) + " connessioni",
                    digit);
    }
    if (tail == "M3") {
        // Here the byte's code minus 48 gives the minutes, so bytes past '9' reach counts above 9,
        // up to 60: '1' gives 1 and a byte of code 108 gives 60.
        const int minutes = code(p) - 48;
        if (minutes < 1 || minutes > 60)
            return std::nullopt;
        return make(Kind::WebFrequency,
                    minutes == 1 ? std::string("Frequenza aggiornamento pagina web: ogni minuto")
                                 : "Frequenza aggiornamento pagina web: ogni " + std::to_string(minutes) + " minuti",
                    minutes);
    }
    if (tail == "C9") {
        // The byte's code minus 35 must fall in 1 to 99; e.g. a byte of code 45 gives x10.
        const int factor = code(p) - 35;
        if (factor < 1 || factor > 99)
            return std::nullopt;
        return make(Kind::Compression, "Compressione immagine: x" + std::to_string(factor), factor);
    }
    if (tail == "A9" && digit >= 0 && digit <= 3)
        return make(Kind::Anemometer, std::string("Tipo anemometro: ") + kAnemometers[std::size_t(digit)], digit);
    if (tail == "E3" && (digit == 1 || digit == 2))
        return make(Kind::BaseFunction,
                    std::string("Funzione base centralina: ") + (digit == 1 ? "VK2010" : "Datalogger"), digit);
    if (tail == "L9" && (digit == 1 || digit == 2))
        return make(Kind::PhpLocation,
                    std::string("Posizione file PHP: ") + (digit == 1 ? "nella root" : "in una directory"), digit);
    return std::nullopt;
}

// An optional leading '+' and then at least one digit; a lone "+" fails because allDigits rejects
// the empty rest.
bool isPhoneNumber(std::string_view s)
{
    if (!s.empty() && s[0] == '+')
        s.remove_prefix(1);
    return allDigits(s);
}

std::optional<DecodedCommand> decodeLettersFirst(std::string_view c)
{
    if (c.size() < 2 || c[0] != 'P')
        return std::nullopt;
    // For a two-byte text the rest is empty, which every branch below rejects.
    const std::string_view rest = c.substr(2);
    switch (c[1]) {
    case 'W':
    case 'R': {
        // The list digit 1 to 4 and then the number, so the rest needs at least two bytes.
        if (rest.size() < 2 || rest[0] < '1' || rest[0] > '4')
            return std::nullopt;
        const std::string_view phone = rest.substr(1);
        // At most ten characters, the '+' included.
        if (phone.size() > 10 || !isPhoneNumber(phone))
            return std::nullopt;
        const int list = rest[0] - '0';
        const bool add = c[1] == 'W';
        return make(add ? Kind::AddNumber : Kind::RemoveNumber,
                    std::string(add ? "Inserire numero " : "Cancellare numero ") + std::string(phone) +
                        (add ? " nella lista " : " dalla lista ") + std::to_string(list),
                    list, 0, std::string(phone));
    }
    // First tries the operator setting "PC#dN9"; any other 'C' text falls through to the
    // voice-user branch, where add is false, so it removes a voice user.
    case 'C':
        if (rest.size() == 4 && rest[0] == '#' && rest[1] >= '1' && rest[1] <= '4' && rest.substr(2) == "N9") {
            const int op = rest[1] - '0';
            return make(Kind::Operator, std::string("Gestore telefonico: ") + kOperators[std::size_t(op)], op);
        }
        [[fallthrough]];
    case 'S': {
        // One to four digits.
        if (rest.size() > 4 || !allDigits(rest))
            return std::nullopt;
        const bool add = c[1] == 'S';
        return make(add ? Kind::AddVoiceUser : Kind::RemoveVoiceUser,
                    std::string(add ? "Inserire utente fonia " : "Cancellare utente fonia ") + std::string(rest), 0, 0,
                    std::string(rest));
    }
    case 'U': {
        // Two raw bytes, each an hour 0 to 23 by its code rather than a digit character, then '1';
        // e.g. bytes 8 and 18 give "dalle 8 alle 18".
        if (c.size() != 5 || c[4] != '1' || code(c[2]) > 23 || code(c[3]) > 23)
            return std::nullopt;
        const int from = code(c[2]);
        const int to = code(c[3]);
        return make(Kind::SendingWindow,
                    "Fascia oraria invio dati al server: dalle " + std::to_string(from) + " alle " + std::to_string(to),
                    from, to);
    }
    case 'Z': {
        // Eight '0'/'1' flags in bytes 2 to 9, then "###".
        if (c.size() != 13 || c.substr(10) != "###")
            return std::nullopt;
        const std::string_view flags = c.substr(2, 8);
        std::string items;
        for (std::size_t i = 0; i < flags.size(); ++i) {
            if (flags[i] != '0' && flags[i] != '1')
                return std::nullopt;
            // The third flag picks between two direction forms and so always adds an item; each
            // other flag adds kVoiceItems[i] only when set. E.g. "10100000" gives "umidita',
            // direzione in quadranti".
            if (i == 2)
                items = joined(items, flags[i] == '1' ? "direzione in quadranti" : "direzione in gradi");
            else if (flags[i] == '1')
                items = joined(items, kVoiceItems[i]);
        }
        return make(Kind::VoiceMessage, "Messaggio vocale: " + items, 0, 0, std::string(flags));
    }
    case 'P': {
        // "PPQ", the value, eight '#'.
        if (c.size() < 12 || c.size() > 13 || c.substr(0, 3) != "PPQ" || c.substr(c.size() - 8) != "########")
            return std::nullopt;
        // With 12 or 13 bytes, one or two digits lie between "PPQ" and the '#' run; "PPQ7########"
        // gives 7.
        const std::string_view value = c.substr(3, c.size() - 11);
        if (!allDigits(value))
            return std::nullopt;
        return make(Kind::QnhQfe, "Valore QNH-QFE: " + std::to_string(number(value)), number(value));
    }
    default:
        return std::nullopt;
    }
}

} // namespace

// Lengths include the two-byte prefix and, for "G2" to "G6", the carriage-return fill.
std::size_t Decoder::uploadBlockLength(char blockDigit)
{
    switch (blockDigit) {
    case '1':
        return 9;
    case '2':
    case '4':
    case '6':
        return 32;
    case '3':
        return 21;
    case '5':
        return 8;
    default:
        return 0;
    }
}

DecodedCommand Decoder::decode(std::string_view command) const
{
    for (const FixedCommand& f : kFixedCommands) {
        if (command == f.text)
            return make(f.kind, f.meaning, f.first);
    }
    std::optional<DecodedCommand> decoded = decodeUploadBlock(command);
    // Checked straight after the upload recogniser, so a damaged "G3" block never reaches the hex
    // dump at the end.
    if (!decoded && command.size() >= 2 && command.substr(0, 2) == "G3") {
        // The password never goes into a reply or the log, not even when its
        // block came in damaged: only the block's length.
        return make(Kind::Unknown, "Blocco password G3 non riconosciuto: " + std::to_string(command.size()) +
                                       " byte (la password non viene mostrata)");
    }
    if (!decoded)
        decoded = decodeStation(command);
    if (!decoded)
        decoded = decodeTwoDigitSetting(command);
    if (!decoded)
        decoded = decodeCodeLast(command);
    if (!decoded)
        decoded = decodeLettersFirst(command);
    if (decoded)
        return *decoded;
    // Bytes run together with a password block (a command that the quiet gap
    // did not part from the upload) are shown only up to its "G3".
    const std::size_t block = command.find("G3");
    // Only when bytes follow "G3"; e.g. "XYG3abc" shows the hex of "XYG3" and "altri 3 byte". A
    // text ending in "G3" is dumped whole.
    if (block != std::string_view::npos && command.size() > block + 2) {
        return make(Kind::Unknown, "Comando non riconosciuto: " + byte_text::hex(command.substr(0, block + 2)) +
                                       " e altri " + std::to_string(command.size() - block - 2) +
                                       " byte non mostrati (possibile password)");
    }
    return make(Kind::Unknown, "Comando non riconosciuto: " + byte_text::hex(command));
}
