/*
 * Checks the option-code builders. Each returns an OptionCommand: the command plus the option code
 * the caller keeps for the next press. A matching combo entry sets the code from its position. An
 * unmatched entry reuses the code passed in, which may be the one a double-alarm press left
 * behind. The OptionCodeSequence fixture carries that shared code across presses, while QNH/QFE
 * and memory clearing build plain commands.
 */
#include "commands/ServiceCommands.h"
#include "commands/SettingsCommands.h"

#include "CommandsSupport.h"

#include <string>

using namespace commands;

TEST(ServiceCommands, ComboEntriesSetTheOptionCode)
{
    expectRows<OptionCommand>({
        {"Peet Bross", anemometerType("Peet Bross", ""), {{"P##0A9", "C#0A9"}, "0"}},
        {"La Crosse", anemometerType("La Crosse", "0"), {{"P##1A9", "C#1A9"}, "1"}},
        {"Davis", anemometerType("Davis", ""), {{"P##2A9", "C#2A9"}, "2"}},
        {"Seriale", anemometerType("Seriale", "1"), {{"P##3A9", "C#3A9"}, "3"}},
        {"VK2010", baseFunction("VK2010", ""), {{"P##1E3", "?1##########"}, "1"}},
        {"Datalogger", baseFunction("Datalogger", "3"), {{"P##2E3", "?2##########"}, "2"}},
        {"File php in root", phpFileLocation("File php in root", ""), {{"P##1L9", "C#1L9"}, "1"}},
        {"File php in directory", phpFileLocation("File php in directory", "0"), {{"P##2L9", "C#2L9"}, "2"}},
    });
}

TEST(ServiceCommands, NoMatchKeepsTheOptionCode)
{
    // Matching is exact, so a different case or a trailing blank misses. The passed-in code is
    // then sent and returned unchanged, and an empty code leaves an empty gap in the text.
    expectRows<OptionCommand>({
        {"empty code: empty piece", anemometerType("davis", ""), {{"P##A9", "C#A9"}, ""}},
        {"entry with trailing blank", anemometerType("Davis ", "3"), {{"P##3A9", "C#3A9"}, "3"}},
        {"base function, empty code", baseFunction("vk2010", ""), {{"P##E3", "?##########"}, ""}},
        {"base function keeps 0", baseFunction("", "0"), {{"P##0E3", "?0##########"}, "0"}},
        {"PHP file, empty code", phpFileLocation("file php in root", ""), {{"P##L9", "C#L9"}, ""}},
        {"PHP file keeps 3", phpFileLocation("altrove", "3"), {{"P##3L9", "C#3L9"}, "3"}},
    });
}

// The shared code as the main window keeps it across presses.
class OptionCodeSequence : public ::testing::Test {
protected:
    // Stores the returned code as the input for the next call, the way the shared code carries
    // between presses, and returns only the command.
    Command press(const OptionCommand& result)
    {
        optionCode = result.optionCode;
        return result.command;
    }
    // Starts empty, so an unmatched press made before any other press yields an empty piece.
    std::string optionCode;
};

TEST_F(OptionCodeSequence, BeforeAnyPressNoMatchGivesAnEmptyPiece)
{
    EXPECT_EQ(press(anemometerType("davis", optionCode)), (Command{"P##A9", "C#A9"}));
    EXPECT_EQ(optionCode, "");
}

TEST_F(OptionCodeSequence, DoubleAlarmThenAnemometer)
{
    press(doubleAlarm(true));
    // doubleAlarm(true) left "1", so the unknown anemometer entry sends that digit. After
    // doubleAlarm(false), the same entry sends "0".
    EXPECT_EQ(press(anemometerType("sconosciuto", optionCode)), (Command{"P##1A9", "C#1A9"}));
    press(doubleAlarm(false));
    EXPECT_EQ(press(anemometerType("sconosciuto", optionCode)), (Command{"P##0A9", "C#0A9"}));
}

TEST_F(OptionCodeSequence, DoubleAlarmThenBaseFunction)
{
    press(doubleAlarm(true));
    EXPECT_EQ(press(baseFunction("Altro", optionCode)), (Command{"P##1E3", "?1##########"}));
}

TEST_F(OptionCodeSequence, SerialeThenNonMatchingPhpLocation)
{
    EXPECT_EQ(press(anemometerType("Seriale", optionCode)), (Command{"P##3A9", "C#3A9"}));
    // The PHP location matches neither entry, so it reuses the "3" left by "Seriale", and the code
    // stays "3".
    EXPECT_EQ(press(phpFileLocation("File php altrove", optionCode)), (Command{"P##3L9", "C#3L9"}));
    EXPECT_EQ(optionCode, "3");
}

TEST(ServiceCommands, QnhQfe)
{
    // The input goes between "PPQ" or "PQ" and a run of '#'. For a two-character input both forms
    // are 13 characters long, with the SMS carrying one more '#'.
    expectRows<Command>({
        {"text at start", qnhQfe("00"), {"PPQ00########", "PQ00#########"}},
        {"empty", qnhQfe(""), {"PPQ########", "PQ#########"}},
        {"free text", qnhQfe("a "), {"PPQa ########", "PQa #########"}},
    });
    EXPECT_EQ(qnhQfe("00").text.size(), 13u);
    EXPECT_EQ(qnhQfe("00").sms.size(), 13u);
}

TEST(ServiceCommands, MemoryClearing)
{
    // With nothing selected, the command equals the one for "Utenti ch. lista 4", so the last list
    // is the fallback.
    expectRows<Command>({
        {"none selected", memoryClearing(false, false, false, false, false), {"P###44", "C##44"}},
        {"Utenti Messaggio", memoryClearing(true, false, false, false, false), {"P###04", "C##04"}},
        {"Utenti SMS lista 1", memoryClearing(false, true, false, false, false), {"P###14", "C##14"}},
        {"Utenti SMS lista 2", memoryClearing(false, false, true, false, false), {"P###24", "C##24"}},
        {"Utenti SMS lista 3", memoryClearing(false, false, false, true, false), {"P###34", "C##34"}},
        {"Utenti ch. lista 4", memoryClearing(false, false, false, false, true), {"P###44", "C##44"}},
    });
}

TEST(ServiceCommands, ListedEntriesAreTheMappedOnesInCodeOrder)
{
    // What the panel lists is what the builder maps: entry i gives code
    // `first + i`, whatever the code before.
    struct Listed {
        const char* combo;
        const std::vector<std::string>& entries;
        // All three builders share this signature, so one loop can run every combo.
        OptionCommand (*build)(const std::string&, const std::string&);
        int first;
        std::vector<std::string> want;
    };
    const std::vector<Listed> lists{
        {"Combo8", anemometerTypes(), anemometerType, 0, {"Peet Bross", "La Crosse", "Davis", "Seriale"}},
        {"Combo9", baseFunctions(), baseFunction, 1, {"VK2010", "Datalogger"}},
        {"Combo10", phpFileLocations(), phpFileLocation, 1, {"File php in root", "File php in directory"}},
    };
    for (const Listed& list : lists) {
        SCOPED_TRACE(list.combo);
        EXPECT_EQ(list.entries, list.want);
        // Passing "9" as the previous code shows that a matching entry ignores it and sets first +
        // i instead; for example, "Datalogger" at index 1 gives "2".
        for (std::size_t i = 0; i < list.entries.size(); ++i)
            EXPECT_EQ(list.build(list.entries[i], "9").optionCode, std::to_string(list.first + int(i)))
                << list.entries[i];
    }
}
