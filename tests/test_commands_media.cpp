/*
 * Checks the image and voice builders. Frequency and compression read characters at fixed
 * positions of a combo text. The daily transfer also reports whether another field must be reset,
 * and the voice message turns eight flags into a row of digits. Compression checks that its two
 * characters form a number and returns a Refusal otherwise, so its results are Outcome variants.
 * The last test ties each listed combo entry to the command it must build.
 */
#include "commands/FixedCommands.h"
#include "commands/MediaCommands.h"

#include "CommandsSupport.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

using namespace commands;

namespace {

// Every unreadable compression text must produce this single message, whatever the fault.
const std::string kCompressionRefusal =
    "Compressione immagine: i due caratteri dopo la \"x\" devono formare un numero intero da 0 a 99.";

// The arguments follow the order of the eight digits in the message, not the field numbers, so
// each expected row reads left to right.
Command voice(bool c19, bool c2, bool c18, bool c15, bool c3, bool c1, bool c4, bool c17)
{
    VoiceFlags f;
    f.check19 = c19;
    f.check2 = c2;
    f.check18 = c18;
    f.check15 = c15;
    f.check3 = c3;
    f.check1 = c1;
    f.check4 = c4;
    f.check17 = c17;
    return voiceMessage(f);
}

} // namespace

TEST(MediaCommands, ImageFrequencyTakesCharacterSix)
{
    // The sixth character (index 5) is copied, so "ogni 12 connessioni" sends "1". A text of five
    // characters or fewer adds nothing between "P##" and "M9".
    expectRows<Command>({
        {"text at start", imageFrequency("ogni 1 connessioni"), {"P##1M9", "C#1M9"}},
        {"last entry", imageFrequency("ogni 9 connessioni"), {"P##9M9", "C#9M9"}},
        {"two-digit count sends its first digit", imageFrequency("ogni 12 connessioni"), {"P##1M9", "C#1M9"}},
        {"exactly six characters", imageFrequency("ogni 5"), {"P##5M9", "C#5M9"}},
        {"shorter than six", imageFrequency("ogni"), {"P##M9", "C#M9"}},
        {"empty", imageFrequency(""), {"P##M9", "C#M9"}},
    });
}

TEST(MediaCommands, ImageCompressionListEntries)
{
    expectRows<Outcome>({
        {"x1", imageCompression("x1"), Command{"P##$C9", "C#$C9"}},
        {"x9", imageCompression("x9"), Command{"P##,C9", "C#,C9"}},
        {"x18", imageCompression("x18"), Command{"P##5C9", "C#5C9"}},
        {"x27 (at start)", imageCompression("x27"), Command{"P##>C9", "C#>C9"}},
        {"x36", imageCompression("x36"), Command{"P##GC9", "C#GC9"}},
        {"x44 is the letter O", imageCompression("x44"), Command{"P##OC9", "C#OC9"}},
    });
}

TEST(MediaCommands, ImageCompressionTypedTexts)
{
    // Only the second and third characters are read, so the leading character may be anything or
    // missing. A blank after the x is accepted, as in "x 5". Missing characters, letters or a sign
    // give the refusal.
    expectRows<Outcome>({
        {"x0", imageCompression("x0"), Command{"P###C9", "C##C9"}},
        {"x99: code 134", imageCompression("x99"), Command{"P##\x86" "C9", "C#\x86" "C9"}},
        {"blank after the x", imageCompression("x 5"), Command{"P##(C9", "C#(C9"}},
        {"only characters 2 and 3 read", imageCompression("x270"), Command{"P##>C9", "C#>C9"}},
        {"first character not read", imageCompression("X27"), Command{"P##>C9", "C#>C9"}},
        {"empty", imageCompression(""), Refusal{kCompressionRefusal}},
        {"x alone", imageCompression("x"), Refusal{kCompressionRefusal}},
        {"letters", imageCompression("xab"), Refusal{kCompressionRefusal}},
        {"digit and letter", imageCompression("x2a"), Refusal{kCompressionRefusal}},
        {"negative", imageCompression("x-1"), Refusal{kCompressionRefusal}},
        {"without the x, characters 2 and 3 still", imageCompression("27"), Command{"P##*C9", "C#*C9"}},
    });
}

TEST(MediaCommands, DailyTransferResetsText8WhenNotTicked)
{
    // Pairs the built command with text8, the value the caller should write back to that field;
    // nullopt means the field is left as it is.
    struct DailyRow {
        std::string what;
        DailyTransfer got;
        Command command;
        std::optional<std::string> text8;
    };
    // When unticked, the typed number is ignored, "0" is sent and text8 is reset to "0". When
    // ticked, the text goes out unchanged, even if empty, and text8 is left alone.
    const std::vector<DailyRow> rows = {
        {"at start, not ticked", dailyTransfer(false, "1"), {"P##0Q3", "C#0Q3"}, "0"},
        {"not ticked, other number", dailyTransfer(false, "25"), {"P##0Q3", "C#0Q3"}, "0"},
        {"not ticked, empty", dailyTransfer(false, ""), {"P##0Q3", "C#0Q3"}, "0"},
        {"ticked, number typed", dailyTransfer(true, "12"), {"P##12Q3", "C#12Q3"}, std::nullopt},
        {"ticked, empty", dailyTransfer(true, ""), {"P##Q3", "C#Q3"}, std::nullopt},
        {"ticked, free text", dailyTransfer(true, " a#"), {"P## a#Q3", "C# a#Q3"}, std::nullopt},
    };
    for (const DailyRow& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(row.got.command, row.command);
        EXPECT_EQ(row.got.text8, row.text8);
    }
}

TEST(MediaCommands, VoiceMessageFlagsInFlagOrder)
{
    // The third digit is set only when check18 is clear: default flags give "00100000", and every
    // single-flag row ticks check18 so that only its own digit is set.
    expectRows<Command>({
        {"at start: only quadrants", voiceMessage(VoiceFlags{}), {"PZ00100000###", "Z00100000###"}},
        {"degrees only", voice(false, false, true, false, false, false, false, false),
         {"PZ00000000###", "Z00000000###"}},
        {"all ticked", voice(true, true, true, true, true, true, true, true), {"PZ11011111###", "Z11011111###"}},
        {"humidity", voice(true, false, true, false, false, false, false, false), {"PZ10000000###", "Z10000000###"}},
        {"spot", voice(false, true, true, false, false, false, false, false), {"PZ01000000###", "Z01000000###"}},
        {"pressure", voice(false, false, true, true, false, false, false, false), {"PZ00010000###", "Z00010000###"}},
        {"rain", voice(false, false, true, false, true, false, false, false), {"PZ00001000###", "Z00001000###"}},
        {"voltage", voice(false, false, true, false, false, true, false, false), {"PZ00000100###", "Z00000100###"}},
        {"temperature", voice(false, false, true, false, false, false, true, false), {"PZ00000010###", "Z00000010###"}},
        {"radiation", voice(false, false, true, false, false, false, false, true), {"PZ00000001###", "Z00000001###"}},
    });
    // The controller text is the SMS form with a leading "P", so it is one character longer.
    EXPECT_EQ(voiceMessage(VoiceFlags{}).text.size(), 13u);
    EXPECT_EQ(voiceMessage(VoiceFlags{}).sms.size(), 12u);
}

TEST(MediaCommands, ListedEntriesEachBuildTheirOwnCommand)
{
    EXPECT_EQ(webcamResolutions(), (std::vector<std::string>{"OFF", "640x480", "1280x960"}));
    std::vector<std::string> resolutionTexts;
    for (const std::string& entry : webcamResolutions()) {
        const std::optional<Command> command = webcamResolution(entry);
        // ASSERT stops on the first entry that builds nothing, so command-> is never read from an
        // empty optional.
        ASSERT_TRUE(command.has_value()) << entry;
        resolutionTexts.push_back(command->text);
    }
    // The digits run against the list order.
    EXPECT_EQ(resolutionTexts, (std::vector<std::string>{"P##2R9", "P##1R9", "P##0R9"}));

    EXPECT_EQ(imageCompressions(), (std::vector<std::string>{"x1", "x9", "x18", "x27", "x36", "x44"}));
    // Every listed compression must pass the number check and build a Command, never a Refusal.
    for (const std::string& entry : imageCompressions())
        EXPECT_TRUE(std::holds_alternative<Command>(imageCompression(entry))) << entry;

    ASSERT_EQ(imageFrequencies().size(), 9u);
    for (std::size_t i = 0; i < imageFrequencies().size(); ++i) {
        const std::string digit = std::to_string(i + 1);
        EXPECT_EQ(imageFrequencies()[i], "ogni " + digit + " connessioni");
        // Entry i is "ogni i+1 connessioni", so its sixth character is that single digit.
        EXPECT_EQ(imageFrequency(imageFrequencies()[i]).text, "P##" + digit + "M9");
    }
}
