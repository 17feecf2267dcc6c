/*
 * Turns a StationProfile into an INI-like UTF-8 text and reads it back. The text has a [profilo]
 * header with format, console, date, station and note, then one section per schema panel with "key
 * = value" lines. toText() writes only the values the profile holds and leaves out secret fields,
 * quoting texts and writing flags bare. fromText() checks the bytes, then splits lines into Entry
 * records in a first pass. From the format entry it decides whether unknown sections and keys are
 * errors or only skipped. Each entry is then checked against the schema with checkValue() or
 * checkHeaderValue(), refusing repeated keys and a second chosen option in a panel. Any error
 * empties the values, so a profile that is only partly valid gives none.
 */
#include "profile/StationProfile.h"

#include "core/TextExcerpt.h"
#include "core/Windows1252.h"

#include <QHash>
#include <QSet>
#include <QStringDecoder>

#include <optional>

namespace {

// These section and key names are what files hold on disk; a file is read only when its names
// match these.
const QString kHeaderSection = QStringLiteral("profilo");
const QString kFormatKey = QStringLiteral("formato");
const QString kConsoleKey = QStringLiteral("console");
const QString kDateKey = QStringLiteral("data");
const QString kStationKey = QStringLiteral("stazione");
const QString kNoteKey = QStringLiteral("nota");
// A combo's text field takes this many characters at most.
constexpr int kComboMaxLength = 32767;

// A backslash goes before each " and \, e.g. a"b becomes "a\"b"; parseValue() undoes it.
QString quoted(const QString& text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += QLatin1Char('"');
    for (const QChar c : text) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        out += c;
    }
    out += QLatin1Char('"');
    return out;
}

// One "key = value" line of the file, before it is checked against the schema.
struct Entry {
    // 1-based, as the messages show it.
    int line = 0;
    QString section;
    QString key;
    QString value;
};

QString where(int line, const QString& key)
{
    // Lines that never got as far as a key, such as broken section headers, are placed by line
    // alone.
    if (key.isEmpty())
        return QStringLiteral("riga %1").arg(line);
    return QStringLiteral("riga %1, chiave \"%2\"").arg(line).arg(textExcerpt(key));
}

// What each header field holds, for the messages.
QString headerDescription(const QString& key)
{
    if (key == kFormatKey)
        return QStringLiteral("formato del file");
    if (key == kConsoleKey)
        return QStringLiteral("versione della console");
    if (key == kDateKey)
        return QStringLiteral("data di scrittura");
    if (key == kStationKey)
        return QStringLiteral("nome della stazione");
    // Only the five known keys reach this, so anything after station is the note.
    return QStringLiteral("nota");
}

QString controlCharacter(char16_t code)
{
    return QStringLiteral("il testo contiene un carattere di controllo (codice %1), che il campo "
                          "non può contenere")
        .arg(code);
}

// The characters that turn the writing direction of what follows them: in a
// name they make the text read otherwise than it is stored.
bool turnsDirection(char16_t c)
{
    // U+202A to U+202E are the embeddings and overrides, and U+2066 to U+2069 the isolates.
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

QString tooLong(const QString& value, int maxLength)
{
    return QStringLiteral("il testo \"%1\" ha %2 caratteri, ma il campo ne contiene al massimo %3")
        .arg(textExcerpt(value))
        .arg(value.size())
        .arg(maxLength);
}

// The values a list allows, quoted; a long list only in part.
QString allowedList(const QStringList& allowed)
{
    // With 15 allowed values, the first 12 are quoted and " e altri 3" follows.
    constexpr qsizetype kShown = 12;
    QStringList quotedValues;
    for (const QString& v : allowed.mid(0, kShown))
        quotedValues.append(QLatin1Char('"') + textExcerpt(v) + QLatin1Char('"'));
    QString text = quotedValues.join(QStringLiteral(", "));
    if (allowed.size() > kShown)
        text += QStringLiteral(" e altri %1").arg(allowed.size() - kShown);
    return text;
}

// The value after '=': a quoted text with \" and \\ escapes, or a bare word;
// a note (';') may follow either. Nothing when the quoting is broken.
std::optional<QString> parseValue(const QString& raw, QString* why)
{
    const QString text = raw.trimmed();
    // A bare word ends at the first ';' anywhere, e.g. "abc ; x" gives "abc", so a bare word
    // cannot hold ';' or outer spaces; toText() quotes every text.
    if (!text.startsWith(QLatin1Char('"'))) {
        const qsizetype note = text.indexOf(QLatin1Char(';'));
        return (note < 0 ? text : text.left(note)).trimmed();
    }
    QString value;
    // Scanning starts just past the opening quote.
    qsizetype i = 1;
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\\')) {
            if (i + 1 >= text.size()) {
                *why = QStringLiteral("testo tra virgolette non chiuso");
                return std::nullopt;
            }
            // Whatever follows a backslash is taken as it is, so "\n" gives the letter n, not a
            // line break.
            value += text.at(++i);
            continue;
        }
        if (c == QLatin1Char('"'))
            break;
        value += c;
    }
    // The loop ran off the end without finding a closing quote.
    if (i >= text.size()) {
        *why = QStringLiteral("testo tra virgolette non chiuso");
        return std::nullopt;
    }
    // Only a note may follow the closing quote: "a" ; x is read as a, but "a" b is refused.
    const QString rest = text.mid(i + 1).trimmed();
    if (!rest.isEmpty() && !rest.startsWith(QLatin1Char(';'))) {
        *why = QStringLiteral("dopo le virgolette di chiusura c'è altro testo");
        return std::nullopt;
    }
    return value;
}

// "1.3" -> {1, 3}; "99" -> {99, 0}.
std::optional<std::pair<int, int>> parseFormat(const QString& text)
{
    // "1.2.3" has too many parts; "1." leaves an empty minor, which toInt() refuses; "-1" is
    // refused as negative.
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() > 2)
        return std::nullopt;
    bool okMajor = false;
    const int major = parts.at(0).toInt(&okMajor);
    bool okMinor = true;
    const int minor = parts.size() == 2 ? parts.at(1).toInt(&okMinor) : 0;
    if (!okMajor || !okMinor || major < 0 || minor < 0)
        return std::nullopt;
    return std::pair{major, minor};
}

} // namespace

const StationProfile::Value* StationProfile::find(const QString& panel, const QString& key) const
{
    // Linear and first match; fromText() lets through no repeated section/key, so there is at most
    // one.
    for (const Value& v : values)
        if (v.panel == panel && v.key == key)
            return &v;
    return nullptr;
}

QString StationProfile::value(const QString& panel, const QString& key) const
{
    const Value* v = find(panel, key);
    // An absent value comes back as a null QString, so callers can tell it by isNull() from an
    // empty one the profile holds.
    if (!v)
        return {};
    // An empty value the profile holds is not the absent one.
    return v->value.isNull() ? QStringLiteral("") : v->value;
}

QString StationProfile::checkValue(const ProfileField& field, const QString& value)
{
    if (field.kind == ProfileField::Kind::Flag) {
        // Only the exact texts "0" and "1" pass; spaces around the value are already gone in
        // parsing.
        if (value != QLatin1String("0") && value != QLatin1String("1"))
            return QStringLiteral("il valore \"%1\" non è ammesso: una casella o un'opzione vale 1 (scelta) "
                                  "o 0 (non scelta)")
                .arg(textExcerpt(value));
        return {};
    }
    for (const QChar c : value) {
        char byte = 0;
        // C0 controls, DEL and C1 controls are refused before the 8-bit mapping is tried on each
        // character.
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || (c.unicode() >= 0x80 && c.unicode() <= 0x9F))
            return controlCharacter(c.unicode());
        if (!Windows1252::encodeChar(c, &byte))
            return QStringLiteral("il testo contiene il carattere \"%1\", che la centralina non può "
                                  "ricevere (non è nel set di caratteri a 8 bit del PC)")
                .arg(c);
    }
    // A field with no maxLength is a combo's text, limited to 32767 characters.
    const int maxLength = field.maxLength > 0 ? field.maxLength : kComboMaxLength;
    if (value.size() > maxLength)
        return tooLong(value, maxLength);
    // The allowed values must match exactly, letter case included.
    if (!field.allowed.isEmpty() && !field.allowed.contains(value))
        return QStringLiteral("il valore \"%1\" non è ammesso: i valori possibili sono %2")
            .arg(textExcerpt(value), allowedList(field.allowed));
    if (field.digits > 0) {
        // With digits 4, "0123" passes, while "123" and "12a4" do not.
        bool digits = value.size() == field.digits;
        for (const QChar c : value)
            digits = digits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
        if (!digits)
            return QStringLiteral("il valore \"%1\" non è ammesso: servono esattamente %2 cifre")
                .arg(textExcerpt(value))
                .arg(field.digits);
    }
    if (field.numberMax >= 0) {
        // The empty text is refused; with numberMax 255, "255" and "007" pass, and "256" does not.
        bool digits = !value.isEmpty();
        for (const QChar c : value)
            digits = digits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
        if (!digits || value.toInt() > field.numberMax)
            return QStringLiteral("il valore \"%1\" non è ammesso: serve un numero intero da 0 a %2")
                .arg(textExcerpt(value))
                .arg(field.numberMax);
    }
    return {};
}

QString StationProfile::checkHeaderValue(const QString& value)
{
    for (const QChar c : value) {
        // Header texts are not limited to the 8-bit set; only controls, line and paragraph
        // separators and direction marks are refused.
        const QChar::Category category = c.category();
        if (category == QChar::Other_Control || category == QChar::Separator_Line
            || category == QChar::Separator_Paragraph || turnsDirection(c.unicode()))
            return controlCharacter(c.unicode());
    }
    if (value.size() > kMaxHeaderLength)
        return tooLong(value, kMaxHeaderLength);
    return {};
}

QByteArray StationProfile::toText(const ProfileSchema& schema) const
{
    QString out;
    // These lines start with ';', so fromText() passes over them.
    out += QStringLiteral("; Profilo stazione della console Zarno on line.\n"
                          "; Testo leggibile: le righe che iniziano con ';' sono note. I testi stanno tra\n"
                          "; virgolette; caselle e opzioni valgono 1 (scelta) o 0 (non scelta). Una voce\n"
                          "; tolta dal file lascia il campo com'è al caricamento.\n\n");
    out += QLatin1Char('[') + kHeaderSection + QStringLiteral("]\n");
    // The format is written from this console's constants; header.format is not used in writing.
    out += kFormatKey + QStringLiteral(" = %1.%2\n").arg(kFormatMajor).arg(kFormatMinor);
    out += kConsoleKey + QStringLiteral(" = ") + quoted(header.console) + QLatin1Char('\n');
    out += kDateKey + QStringLiteral(" = ") + quoted(header.date) + QLatin1Char('\n');
    out += kStationKey + QStringLiteral(" = ") + quoted(header.station) + QLatin1Char('\n');
    out += kNoteKey + QStringLiteral(" = ") + quoted(header.note) + QLatin1Char('\n');

    for (const ProfilePanel& panel : schema) {
        // The panel's title follows its section as a note line.
        out += QStringLiteral("\n[") + panel.name + QStringLiteral("]\n; ") + panel.title + QLatin1Char('\n');
        for (const ProfileField& field : panel.fields) {
            // A secret field is written only as a note, without its key and value; fromText()
            // would skip it anyway.
            if (field.secret) {
                out += QStringLiteral("; %1 (%2): non salvata di proposito; al caricamento il campo resta "
                                      "com'è.\n")
                           .arg(field.key, field.description);
                continue;
            }
            const Value* held = find(panel.name, field.key);
            // A value the profile does not hold is left out, so loading the file leaves that field
            // as it is.
            if (!held)
                continue;
            const QString& v = held->value;
            out += QStringLiteral("; ") + field.description;
            if (field.option)
                out += QStringLiteral(" (") + panel.optionGroup + QLatin1Char(')');
            out += QLatin1Char('\n') + field.key + QStringLiteral(" = ");
            // Flags are written bare, all texts quoted.
            out += field.kind == ProfileField::Kind::Flag ? v : quoted(v);
            out += QLatin1Char('\n');
        }
    }
    // UTF-8, which is what fromText() decodes.
    return out.toUtf8();
}

StationProfile::ReadResult StationProfile::fromText(const QByteArray& bytes, const ProfileSchema& schema)
{
    ReadResult result;
    // Each refusal gives a result with this single error, no values and ok false.
    auto refuse = [&result](const QString& error) {
        result.errors.append(error);
        return result;
    };

    // Checked again here for bytes that did not come through ProfileFile::read().
    if (bytes.size() > kMaxFileSize)
        return refuse(QStringLiteral("il file è troppo grande per essere un profilo (%1 byte)").arg(bytes.size()));
    // A file of nothing but white space counts as empty.
    if (bytes.trimmed().isEmpty())
        return refuse(QStringLiteral("il file è vuoto"));
    if (bytes.contains('\0'))
        return refuse(QStringLiteral("il file non è di testo (contiene dati binari)"));
    // The stateless decoder reports invalid UTF-8 through hasError() once the whole buffer is
    // decoded.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return refuse(QStringLiteral("il file non è testo UTF-8 (contiene dati binari o un'altra codifica)"));
    // A leading byte order mark is dropped so the first line is read like the others.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);

    // First pass: lines into entries. Broken lines are kept aside until the
    // format is known: a newer format may write what this one cannot read.
    QList<Entry> entries;
    // Errors of broken lines wait here until the format is known.
    QStringList syntax;
    // The last good section header applies to every entry after it; entries before any header keep
    // an empty section, refused below.
    QString section;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int n = 0; n < lines.size(); ++n) {
        QString line = lines.at(n);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        line = line.trimmed();
        // '#' also starts a note, though toText() writes only ';'.
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            // "[]" is too short; a broken header leaves the previous section in force for the
            // lines that follow.
            if (!line.endsWith(QLatin1Char(']')) || line.size() < 3) {
                syntax.append(where(n + 1, {}) + QStringLiteral(": intestazione di sezione non valida (\"%1\")")
                                                     .arg(textExcerpt(line)));
                continue;
            }
            section = line.mid(1, line.size() - 2).trimmed();
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // equals is -1 when there is no '=', and 0 for an empty key such as "= 5".
        if (equals <= 0) {
            syntax.append(where(n + 1, {})
                          + QStringLiteral(": la riga non è nella forma chiave = valore (\"%1\")").arg(textExcerpt(line)));
            continue;
        }
        Entry entry;
        entry.line = n + 1;
        entry.section = section;
        // The key ends at the first '=', so keys cannot hold one, while values can.
        entry.key = line.left(equals).trimmed();
        QString why;
        const auto value = parseValue(line.mid(equals + 1), &why);
        if (!value) {
            syntax.append(where(entry.line, entry.key) + QStringLiteral(": ") + why);
            continue;
        }
        entry.value = *value;
        entries.append(entry);
    }

    // The format decides how the rest is read.
    const Entry* format = nullptr;
    // With more than one format entry the last is used; the loop below reports the later one as
    // repeated.
    for (const Entry& e : std::as_const(entries))
        if (e.section == kHeaderSection && e.key == kFormatKey)
            format = &e;
    if (!format)
        return refuse(QStringLiteral("manca la voce \"formato\" nella sezione [profilo]: il file non è un "
                                     "profilo della console"));
    const auto version = parseFormat(format->value);
    // "0.9" and "abc" are both refused here.
    if (!version || version->first < 1)
        return refuse(where(format->line, kFormatKey)
                      + QStringLiteral(": formato \"%1\" sconosciuto").arg(textExcerpt(format->value)));
    // A newer major format is refused as a whole, before any value is looked at.
    if (version->first > kFormatMajor)
        return refuse(where(format->line, kFormatKey)
                      + QStringLiteral(": il formato %1 è più recente di quello che questa console sa leggere "
                                       "(%2.%3); aggiornare la console")
                            .arg(textExcerpt(format->value))
                            .arg(kFormatMajor)
                            .arg(kFormatMinor));
    // Same major and higher minor: entries this schema does not know are only skipped, since a
    // newer minor may add them.
    const bool newerMinor = version->second > kFormatMinor;
    // Syntax errors count as errors whatever the format.
    result.errors = syntax;

    auto unknown = [&](const Entry& e, const QString& what) {
        const QString said = where(e.line, e.key) + QStringLiteral(" in [%1]: %2").arg(textExcerpt(e.section), what);
        if (newerMinor)
            result.skipped.append(said);
        else
            result.errors.append(said);
    };

    // A repeated section/key is reported at its second line; only the first is checked and used.
    QSet<QString> seen;
    QHash<QString, const Entry*> chosenOption; // panel -> the option set to 1
    for (const Entry& e : std::as_const(entries)) {
        const QString id = e.section + QLatin1Char('/') + e.key;
        if (seen.contains(id)) {
            result.errors.append(where(e.line, e.key) + QStringLiteral(": chiave ripetuta nella sezione [%1]")
                                                            .arg(textExcerpt(e.section)));
            continue;
        }
        seen.insert(id);

        if (e.section.isEmpty()) {
            result.errors.append(where(e.line, e.key) + QStringLiteral(": voce fuori da ogni sezione"));
            continue;
        }
        if (e.section == kHeaderSection) {
            const bool known = e.key == kFormatKey || e.key == kConsoleKey || e.key == kDateKey
                               || e.key == kStationKey || e.key == kNoteKey;
            if (known) {
                // Only the five known header keys are checked; any other goes to unknown().
                if (const QString why = checkHeaderValue(e.value); !why.isEmpty()) {
                    result.errors.append(where(e.line, e.key) + QStringLiteral(" (") + headerDescription(e.key)
                                         + QStringLiteral("): ") + why);
                    continue;
                }
            }
            // The format is kept as written in the file, not as the parsed pair.
            if (e.key == kFormatKey)
                result.header.format = e.value;
            else if (e.key == kConsoleKey)
                result.header.console = e.value;
            else if (e.key == kDateKey)
                result.header.date = e.value;
            else if (e.key == kStationKey)
                result.header.station = e.value;
            else if (e.key == kNoteKey)
                result.header.note = e.value;
            else
                unknown(e, QStringLiteral("voce sconosciuta"));
            continue;
        }
        const ProfilePanel* panel = nullptr;
        // With two panels of the same name, the later one in the schema is used.
        for (const ProfilePanel& p : schema)
            if (p.name == e.section)
                panel = &p;
        if (!panel) {
            unknown(e, QStringLiteral("sezione sconosciuta"));
            continue;
        }
        const ProfileField* field = panel->field(e.key);
        if (!field) {
            unknown(e, QStringLiteral("nessun campo del pannello ha questo nome"));
            continue;
        }
        // A secret field in a file goes to skipped, not to errors, so it does not stop the profile
        // from loading.
        if (field->secret) {
            // Never taken from a file, whatever the format.
            result.skipped.append(where(e.line, e.key)
                                  + QStringLiteral(": la password non si carica da un profilo; il campo resta "
                                                   "com'è"));
            continue;
        }
        if (const QString why = checkValue(*field, e.value); !why.isEmpty()) {
            result.errors.append(where(e.line, e.key) + QStringLiteral(" (") + field->description
                                 + QStringLiteral("): ") + why);
            continue;
        }
        // Any number of options may be "0"; only a second "1" in one panel is refused, and the
        // message names the first one in file order.
        if (field->option && e.value == QLatin1String("1")) {
            if (const Entry* other = chosenOption.value(panel->name)) {
                result.errors.append(where(e.line, e.key)
                                     + QStringLiteral(": nel gruppo \"%1\" è già scelta l'opzione %2 (riga %3); "
                                                      "se ne può scegliere una sola")
                                           .arg(panel->optionGroup, other->key)
                                           .arg(other->line));
                continue;
            }
            chosenOption.insert(panel->name, &e);
        }
        // Values keep file order; after an error none are given.
        result.values.append({panel->name, e.key, e.value});
    }

    // Skipped entries do not affect ok; only errors do.
    result.ok = result.errors.isEmpty();
    if (!result.ok)
        result.values.clear();
    return result;
}
