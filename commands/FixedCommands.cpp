/*
 * Holds the table of buttons whose command never changes, plus two small choices that map a
 * selection to one of a few fixed codes. The table is a function-local static built on first use.
 * fixedCommand searches it by button name and copies the matching texts into a Command. The other
 * builders return no command when nothing in their input matches.
 */
#include "commands/FixedCommands.h"

#include <algorithm>

namespace commands {

namespace {

// The degree sign in UTF-8, as in "N°".
#define DEGREE "\xC2\xB0"

// Both texts share the code and differ only in their prefixes: "0V9" gives "P##0V9" and "C#0V9".
Command pair(const char* code)
{
    return {std::string("P##") + code, std::string("C#") + code};
}

} // namespace

const std::vector<FixedCommand>& fixedCommands()
{
    // The DEGREE macro joins by string-literal concatenation, so "N" DEGREE " utenti" is a single
    // literal; entries with a fifth value of true are the erasing ones, and the rest take the
    // default false.
    static const std::vector<FixedCommand> table{
        // impostazioni
        {"Command29", "Leggi orologio interno", "PK####", "Solo da PC"},
        {"Command20", "Test livello segnale GSM", "P###S9", "Solo da Seriale PC"},
        {"Command31", "Attiva Radio VHF/LPD", "PV", "C##H9"},
        {"Command26", "Azzera contatori", "P####5", "C###5", true},
        // utenti
        {"Command9", "Visualizza N" DEGREE " utenti fonia", "P###F1", "Solo da PC"},
        {"Command10", "Visualizza N" DEGREE " utenti lista 1", "P###11", "Solo da PC"},
        {"Command14", "Visualizza N" DEGREE " utenti lista 2", "P###21", "Solo da PC"},
        {"Command17", "Visualizza N" DEGREE " utenti lista 3", "P###31", "Solo da PC"},
        {"Command21", "Visualizza N" DEGREE " utenti lista 4", "P###41", "Solo da Seriale PC"},
        {"Command24", "Escludi controllo utente", "P####*", "C###*       "},
        {"Command16", "Inserisci controllo utente", "P#####", "C####       "},
        // webcam
        {"Command5", "TEST  Telecamera", "P###T9", "Comando non in SMS"},
        {"Command40", "TEST Invia immagine", "P+", "G###########"},
        // sdcard
        {"Command46", "Scarica dati da SDcard su server FTP", "P##1H3", "C#1H3"},
        {"Command87", "STOP Acquisizione Estrazione SDCARD", "PST", "SOLO DA PC   "},
        {"Command86", "Formatta SDCARD Attenzione cancella dati", "P###X3", "C##X3", true},
        // internet
        {"Command100", "TEST  Aggiorna pagina web", "PG", "G###########"},
        // setting
        {"Command56", "TEST RAM INTERNA", "P###Q9", "C##Q9"},
        {"Command88", "Annulla Deviazioni numero sim card", "P###X9", "C##X9", true},
    };
    return table;
}

#undef DEGREE

// Linear search where the first match wins, and an unknown name gives std::nullopt; the
// string_views point into literals, and copying them into std::string gives a Command that owns
// its texts.
std::optional<Command> fixedCommand(std::string_view button)
{
    const auto& table = fixedCommands();
    const auto found = std::find_if(table.begin(), table.end(),
                                    [button](const FixedCommand& entry) { return entry.button == button; });
    if (found == table.end())
        return std::nullopt;
    return Command{std::string(found->text), std::string(found->sms)};
}

std::optional<Command> unitOfMeasure(bool option4, bool option5, bool option6)
{
    // The first true option decides, so option4 and option6 both true give "0V9".
    if (option4)
        return pair("0V9");
    if (option5)
        return pair("1V9");
    if (option6)
        return pair("2V9");
    return std::nullopt;
}

// Exact, case-sensitive comparison: "640X480", or the text with a trailing blank, gives no
// command.
std::optional<Command> webcamResolution(const std::string& combo6)
{
    // The digits run against the list order.
    if (combo6 == "OFF")
        return pair("2R9");
    if (combo6 == "640x480")
        return pair("1R9");
    if (combo6 == "1280x960")
        return pair("0R9");
    return std::nullopt;
}

} // namespace commands
