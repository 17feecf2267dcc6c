/*
 * Checks the buttons that send a constant command, and the small builders that pick one command
 * from a fixed set of choices. The expected table kNineteen is compared entry by entry, in order,
 * with fixedCommands(). Each button name is then looked up through fixedCommand, which gives
 * nothing for a name that is not in the table. Radio choices map to a digit, and a webcam
 * resolution must match a list entry exactly.
 */
#include "commands/FixedCommands.h"

#include "CommandsSupport.h"

#include <optional>
#include <string>

using namespace commands;

namespace {

// One expected table entry: the button name used for lookup, its visible caption, the controller
// text and the SMS text, each compared byte for byte.
struct FixedRow {
    const char* button;
    const char* caption;
    const char* text;
    const char* sms;
};

// "N°" is 'N' followed by the degree sign (UTF-8 C2 B0).
const std::vector<FixedRow> kNineteen = {
    {"Command29", "Leggi orologio interno", "PK####", "Solo da PC"},
    {"Command20", "Test livello segnale GSM", "P###S9", "Solo da Seriale PC"},
    {"Command31", "Attiva Radio VHF/LPD", "PV", "C##H9"},
    {"Command26", "Azzera contatori", "P####5", "C###5"},
    {"Command9", "Visualizza N\xC2\xB0" " utenti fonia", "P###F1", "Solo da PC"},
    {"Command10", "Visualizza N\xC2\xB0" " utenti lista 1", "P###11", "Solo da PC"},
    {"Command14", "Visualizza N\xC2\xB0" " utenti lista 2", "P###21", "Solo da PC"},
    {"Command17", "Visualizza N\xC2\xB0" " utenti lista 3", "P###31", "Solo da PC"},
    {"Command21", "Visualizza N\xC2\xB0" " utenti lista 4", "P###41", "Solo da Seriale PC"},
    {"Command24", "Escludi controllo utente", "P####*", "C###*       "},
    {"Command16", "Inserisci controllo utente", "P#####", "C####       "},
    {"Command5", "TEST  Telecamera", "P###T9", "Comando non in SMS"},
    {"Command40", "TEST Invia immagine", "P+", "G###########"},
    {"Command46", "Scarica dati da SDcard su server FTP", "P##1H3", "C#1H3"},
    {"Command87", "STOP Acquisizione Estrazione SDCARD", "PST", "SOLO DA PC   "},
    {"Command86", "Formatta SDCARD Attenzione cancella dati", "P###X3", "C##X3"},
    {"Command100", "TEST  Aggiorna pagina web", "PG", "G###########"},
    {"Command56", "TEST RAM INTERNA", "P###Q9", "C##Q9"},
    {"Command88", "Annulla Deviazioni numero sim card", "P###X9", "C##X9"},
};

} // namespace

TEST(FixedCommands, TableHoldsTheNineteenButtonsExactly)
{
    const auto& table = fixedCommands();
    // ASSERT stops the test on a size mismatch, so the loop never indexes past the end of the
    // shorter table.
    ASSERT_EQ(table.size(), kNineteen.size());
    for (std::size_t i = 0; i < kNineteen.size(); ++i) {
        SCOPED_TRACE(kNineteen[i].button);
        EXPECT_EQ(table[i].button, kNineteen[i].button);
        EXPECT_EQ(table[i].caption, kNineteen[i].caption);
        EXPECT_EQ(table[i].text, kNineteen[i].text);
        EXPECT_EQ(table[i].sms, kNineteen[i].sms);
    }
}

TEST(FixedCommands, EachButtonBuildsItsPair)
{
    for (const FixedRow& row : kNineteen) {
        SCOPED_TRACE(row.button);
        // The lookup must give the same pair for every row, including rows whose SMS field holds
        // plain words such as "Solo da PC"; those words are still returned as the sms member.
        EXPECT_EQ(fixedCommand(row.button), std::optional<Command>(Command{row.text, row.sms}));
    }
}

TEST(FixedCommands, TextsThatAreEasyToGetWrong)
{
    // Lengths and trailing blanks, byte for byte.
    EXPECT_EQ(fixedCommand("Command24")->sms, std::string("C###*") + std::string(7, ' '));
    // Twelve characters: five visible ones and seven trailing blanks that must not be trimmed.
    EXPECT_EQ(fixedCommand("Command24")->sms.size(), 12u);
    EXPECT_EQ(fixedCommand("Command16")->sms, std::string("C####") + std::string(7, ' '));
    EXPECT_EQ(fixedCommand("Command40")->sms, "G" + std::string(11, '#'));
    EXPECT_EQ(fixedCommand("Command100")->sms, "G" + std::string(11, '#'));
    // The count of 13 includes the three trailing blanks after "SOLO DA PC".
    EXPECT_EQ(fixedCommand("Command87")->sms.size(), 13u);
    EXPECT_EQ(fixedCommand("Command16")->text, "P" + std::string(5, '#'));
}

TEST(FixedCommands, ButtonsWithoutAFixedCommandGiveNothing)
{
    // Command15 has no action; the others are built from inputs.
    for (const char* button : {"Command15", "Command30", "Command11", "", "command29"}) {
        SCOPED_TRACE(button);
        // Lookup is case sensitive, so "command29" finds nothing, and an empty name also finds
        // nothing.
        EXPECT_EQ(fixedCommand(button), std::nullopt);
    }
}

TEST(FixedCommands, UnitOfMeasure)
{
    using Opt = std::optional<Command>;
    // Each choice puts its own digit (0, 1 or 2) before "V9". With no option ticked there is no
    // command at all rather than a default one.
    expectRows<Opt>({
        {"Nodi (at start)", unitOfMeasure(true, false, false), Command{"P##0V9", "C#0V9"}},
        {"m/s", unitOfMeasure(false, true, false), Command{"P##1V9", "C#1V9"}},
        {"KM/h", unitOfMeasure(false, false, true), Command{"P##2V9", "C#2V9"}},
        {"none selected", unitOfMeasure(false, false, false), std::nullopt},
    });
}

TEST(FixedCommands, WebcamResolutionMatchesExactly)
{
    using Opt = std::optional<Command>;
    // Matching is exact, with no case folding and no trimming, so any text other than the three
    // list entries yields nothing.
    expectRows<Opt>({
        {"OFF", webcamResolution("OFF"), Command{"P##2R9", "C#2R9"}},
        {"640x480", webcamResolution("640x480"), Command{"P##1R9", "C#1R9"}},
        {"1280x960", webcamResolution("1280x960"), Command{"P##0R9", "C#0R9"}},
        {"lower case", webcamResolution("off"), std::nullopt},
        {"upper-case X", webcamResolution("640X480"), std::nullopt},
        {"leading space", webcamResolution(" OFF"), std::nullopt},
        {"trailing space", webcamResolution("1280x960 "), std::nullopt},
        {"not in the list", webcamResolution("800x600"), std::nullopt},
        {"empty", webcamResolution(""), std::nullopt},
    });
}
