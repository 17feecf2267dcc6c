/*
 * Checks the web-server builders. Sending window and update frequency parse numbers and return a
 * Refusal that names the first bad field. The server upload checks the four IP octets before
 * building anything, then returns seven UploadBlocks plus an SMS text. Each block carries its text
 * and a count of carriage returns that pads a free-text field to its box width. The helpers build
 * baseline settings and unwrap an upload, reporting a refusal as a test failure.
 */
#include "commands/WebCommands.h"

#include "CommandsSupport.h"

#include <string>
#include <vector>

using namespace commands;

namespace {

const std::string kStartRefusal = "Orario inizio: inserire un numero intero da 0 a 207.";
const std::string kEndRefusal = "Orario fine: inserire un numero intero da 0 a 207.";
const std::string kFrequencyRefusal =
    "Frequenza aggiornamento: i primi due caratteri devono formare un numero intero da 0 a 99.";

// Baseline settings; each test overwrites only the field it checks.
ServerSettings settingsAtStart()
{
    ServerSettings s;
    s.octets = {"0", "0", "0", "0"};
    s.userName = "USER NAME SERVER WEB";
    s.password = "password";
    s.siteUrl = "miosito.it";
    s.phpFile = "a";
    s.directory = "miosito.it";
    return s;
}

ServerUpload uploadOf(const ServerSettings& settings)
{
    const auto result = serverSettingsUpload(settings);
    if (const auto* refusal = std::get_if<Refusal>(&result)) {
        ADD_FAILURE() << "refused: " << refusal->message;
        // Returning an empty upload instead of calling std::get makes callers fail on the block
        // count rather than throw bad_variant_access.
        return {};
    }
    return std::get<ServerUpload>(result);
}

std::string octetRefusal(const char* ordinal)
{
    // The ordinal is followed by the degree sign in UTF-8, so "1" reads as "1°".
    return std::string("Indirizzo IP del server: il ") + ordinal + "\xC2\xB0" +
           " numero deve essere un intero da 0 a 255.";
}

} // namespace

TEST(WebCommands, WindThreshold)
{
    // Only the first character goes out, so "12 nodi" sends "1".
    expectRows<Command>({
        {"text at start", windThreshold("5 nodi"), {"P##5K9", "C#5K9"}},
        {"0 nodi", windThreshold("0 nodi"), {"P##0K9", "C#0K9"}},
        {"two digits send the first", windThreshold("12 nodi"), {"P##1K9", "C#1K9"}},
        {"empty", windThreshold(""), {"P##K9", "C#K9"}},
        {"a letter goes out", windThreshold("x"), {"P##xK9", "C#xK9"}},
    });
}

TEST(WebCommands, SendingWindowCodesTheHours)
{
    // Each hour is sent as one raw byte in the controller text, so 13 becomes a carriage return
    // and 0 becomes a NUL. The SMS form codes the hours as printable characters and pads them with
    // '#'. Surrounding blanks and leading zeros are accepted.
    expectRows<Outcome>({
        {"window at start, 9 to 17", sendingWindow("9", "17"), Command{"PU\x09\x11" "1", "U9A#########"}},
        {"end hour 13 is a CR", sendingWindow("0", "13"),
         Command{std::string("PU\0\r1", 5), "U0=#########"}},
        {"whole day", sendingWindow("0", "23"), Command{std::string("PU\0\x17" "1", 5), "U0G#########"}},
        {"blanks around ignored", sendingWindow(" 9 ", "\t17 "), Command{"PU\x09\x11" "1", "U9A#########"}},
        {"leading zero", sendingWindow("09", "017"), Command{"PU\x09\x11" "1", "U9A#########"}},
        {"largest values", sendingWindow("207", "45"), Command{"PU\xCF-1", "U\xFF]#########"}},
    });
    const Command atStart = std::get<Command>(sendingWindow("9", "17"));
    // Spelled as hex bytes to pin down exactly five bytes, with no terminator and no padding.
    EXPECT_EQ(atStart.text, std::string("\x50\x55\x09\x11\x31"));
    EXPECT_EQ(atStart.sms.size(), 12u);
}

TEST(WebCommands, SendingWindowRefusesWhatIsNoHour)
{
    // After trimming, each hour must be a plain run of digits from 0 to 207, as both messages
    // state. The start is checked first, so when both hours are wrong the start message is given.
    // A 20-digit number is refused rather than wrapped.
    expectRows<Outcome>({
        {"start 208", sendingWindow("208", "17"), Refusal{kStartRefusal}},
        {"start empty", sendingWindow("", "17"), Refusal{kStartRefusal}},
        {"start only blanks", sendingWindow("  ", "17"), Refusal{kStartRefusal}},
        {"start with letters", sendingWindow("9a", "17"), Refusal{kStartRefusal}},
        {"start negative", sendingWindow("-1", "17"), Refusal{kStartRefusal}},
        {"start with sign", sendingWindow("+5", "17"), Refusal{kStartRefusal}},
        {"blank inside", sendingWindow("1 7", "17"), Refusal{kStartRefusal}},
        {"huge number", sendingWindow("99999999999999999999", "17"), Refusal{kStartRefusal}},
        {"end 300", sendingWindow("9", "300"), Refusal{kEndRefusal}},
        {"end text", sendingWindow("9", "diciassette"), Refusal{kEndRefusal}},
        {"both wrong names the start", sendingWindow("x", "y"), Refusal{kStartRefusal}},
    });
}

TEST(WebCommands, UpdateFrequencyListEntries)
{
    const std::vector<std::pair<std::string, char>> entries = {
        {"1 minuto", '1'},  {"2 minuti", '2'},  {"3 minuti", '3'},  {"4 minuti", '4'},
        {"5 minuti", '5'},  {"6 minuti", '6'},  {"7 minuti", '7'},  {"8 minuti", '8'},
        {"9 minuti", '9'},  {"10 minuti", ':'}, {"15 minuti", '?'}, {"20 minuti", 'D'},
        {"25 minuti", 'I'}, {"30 minuti", 'N'}, {"45 minuti", ']'}, {"60 minuti", 'l'},
    };
    // Each list entry maps to its own character, and only its first two characters are parsed, so
    // "10 minuti" reads as 10.
    for (const auto& [text, c] : entries) {
        SCOPED_TRACE(text);
        EXPECT_EQ(updateFrequency(text),
                  Outcome(Command{std::string("P##") + c + "M3", std::string("C#") + c + "M3"}));
    }
}

TEST(WebCommands, UpdateFrequencyReadsTheFirstTwoCharacters)
{
    // The first two characters must form a number from 0 to 99, and a blank in front is allowed.
    // So "120 minuti" reads as 12, while "5m" and "-5" fail.
    expectRows<Outcome>({
        {"one digit alone", updateFrequency("5"), Command{"P##5M3", "C#5M3"}},
        {"leading blank", updateFrequency(" 5 minuti"), Command{"P##5M3", "C#5M3"}},
        {"zero", updateFrequency("0"), Command{"P##0M3", "C#0M3"}},
        {"three digits: only two read", updateFrequency("120 minuti"), Command{"P##<M3", "C#<M3"}},
        {"empty", updateFrequency(""), Refusal{kFrequencyRefusal}},
        {"word", updateFrequency("minuti"), Refusal{kFrequencyRefusal}},
        {"digit and letter", updateFrequency("5m"), Refusal{kFrequencyRefusal}},
        {"negative", updateFrequency("-5 minuti"), Refusal{kFrequencyRefusal}},
        {"blanks only", updateFrequency("  minuti"), Refusal{kFrequencyRefusal}},
    });
}

TEST(WebCommands, OperatorChange)
{
    // With no operator selected, the TIM digit is sent.
    expectRows<Command>({
        {"none selected", operatorChange(Operator::None), {"PC#1N9", "C#1N9"}},
        {"TIM", operatorChange(Operator::Tim), {"PC#1N9", "C#1N9"}},
        {"VODAFONE", operatorChange(Operator::Vodafone), {"PC#2N9", "C#2N9"}},
        {"WIND", operatorChange(Operator::Wind), {"PC#3N9", "C#3N9"}},
        {"WIND.BIZ", operatorChange(Operator::WindBiz), {"PC#4N9", "C#4N9"}},
    });
}

TEST(WebCommands, UploadBlocksInOrder)
{
    ServerSettings s = settingsAtStart();
    s.selected = Operator::Vodafone;
    s.octets = {"192", "168", "1", "10"};
    const ServerUpload upload = uploadOf(s);

    // The second block holds the operator digit, the four octets as single bytes, then "Pa". The
    // numbers after the other blocks are the carriage returns that fill each field to its width.
    const std::vector<UploadBlock> want = {
        {"PJ", 0},
        {"G12\xC0\xA8\x01\x0A" "Pa", 0},
        {"G2USER NAME SERVER WEB", 10},
        {"G3password", 11},
        {"G4miosito.it", 20},
        {"G5a", 5},
        {"G6miosito.it", 20},
    };
    EXPECT_EQ(upload.blocks, want);
    EXPECT_EQ(upload.sms, std::string(10, ' '));
    ASSERT_EQ(upload.blocks.size(), 7u);
    EXPECT_EQ(upload.blocks[1].text, std::string("\x47\x31\x32\xC0\xA8\x01\x0A\x50\x61"));

    // Every field within its box's maximum: 136 characters in all.
    std::size_t total = 0;
    for (const UploadBlock& block : upload.blocks)
        total += block.text.size() + static_cast<std::size_t>(block.carriageReturns);
    // While no field exceeds its width, the sum is fixed: 2 + 9 + 32 + 21 + 32 + 8 + 32 = 136.
    EXPECT_EQ(total, 136u);
}

TEST(WebCommands, UploadOperatorDigitIgnoresWindBiz)
{
    const std::vector<std::pair<Operator, std::string>> rows = {
        {Operator::None, "1"}, {Operator::Tim, "1"}, {Operator::Vodafone, "2"},
        {Operator::Wind, "3"}, {Operator::WindBiz, "1"},
    };
    // Unlike operatorChange, WIND.BIZ gives "1" here, the same as none or TIM.
    for (const auto& [op, digit] : rows) {
        SCOPED_TRACE(digit + " for operator " + std::to_string(static_cast<int>(op)));
        ServerSettings s = settingsAtStart();
        s.selected = op;
        const ServerUpload upload = uploadOf(s);
        ASSERT_EQ(upload.blocks.size(), 7u);
        // Every octet is "0" in the baseline, hence the four NUL bytes between the digit and "Pa".
        EXPECT_EQ(upload.blocks[1], (UploadBlock{"G1" + digit + std::string(4, '\0') + "Pa", 0}));
    }
}

TEST(WebCommands, UploadCarriageReturnFills)
{
    struct FillRow {
        std::string what;
        std::size_t index;
        std::string field;
        UploadBlock want;
    };
    // The rows give the widths: 30 for the user name, site and directory, 19 for the password and
    // 6 for the PHP file. A longer text gets no carriage returns and is not cut.
    const std::string name29(29, 'u');
    // The byte \xE8 counts as one character, so the seven-byte directory text leaves 23 carriage
    // returns.
    const std::vector<FillRow> rows = {
        {"user name of 29: one CR", 2, name29, {"G2" + name29, 1}},
        {"empty user name: 30 CRs", 2, "", {"G2", 30}},
        {"user name over the width: none", 2, std::string(31, 'u'), {"G2" + std::string(31, 'u'), 0}},
        {"user name of 30: none", 2, std::string(30, 'u'), {"G2" + std::string(30, 'u'), 0}},
        {"password of 18: one CR", 3, std::string(18, 'p'), {"G3" + std::string(18, 'p'), 1}},
        {"empty password: 19 CRs", 3, "", {"G3", 19}},
        {"empty site: 30 CRs", 4, "", {"G4", 30}},
        {"PHP file at start: 5 CRs", 5, "a", {"G5a", 5}},
        {"empty PHP file: 6 CRs", 5, "", {"G5", 6}},
        {"empty directory: 30 CRs", 6, "", {"G6", 30}},
        {"free text unchanged", 6, " Dir/\xE8 ", {"G6 Dir/\xE8 ", 23}},
    };
    for (const FillRow& row : rows) {
        SCOPED_TRACE(row.what);
        ServerSettings s = settingsAtStart();
        // Indexed by block number. Blocks 0 and 1 hold no free-text field, so their slots stay
        // null and no row uses them.
        std::string* fields[] = {nullptr, nullptr, &s.userName, &s.password, &s.siteUrl, &s.phpFile, &s.directory};
        *fields[row.index] = row.field;
        const ServerUpload upload = uploadOf(s);
        ASSERT_EQ(upload.blocks.size(), 7u);
        EXPECT_EQ(upload.blocks[row.index], row.want);
    }
}

TEST(WebCommands, UploadOctetsReadAsWholeNumbers)
{
    ServerSettings s = settingsAtStart();
    s.octets = {" 255", "0 ", "\t7", "010"};
    const ServerUpload upload = uploadOf(s);
    ASSERT_EQ(upload.blocks.size(), 7u);
    // Blanks around an octet are trimmed, and a leading zero is read as decimal, so "010" gives
    // ten.
    EXPECT_EQ(upload.blocks[1].text, std::string("G11\xFF\0\x07\x0A" "Pa", 9));
}

TEST(WebCommands, UploadRefusesBeforeAnything)
{
    struct RefusalRow {
        std::string what;
        std::array<std::string, 4> octets;
        std::string want;
    };
    // Octets are checked in order and the first bad one is named, so "999" ahead of "abc" names
    // the second. Empty, signed or blank-containing values count as bad.
    const std::vector<RefusalRow> rows = {
        {"first above 255", {"256", "0", "0", "0"}, octetRefusal("1")},
        {"second not a number", {"0", "x", "0", "0"}, octetRefusal("2")},
        {"third empty", {"0", "0", "", "0"}, octetRefusal("3")},
        {"fourth negative", {"0", "0", "0", "-1"}, octetRefusal("4")},
        {"blank inside", {"1 2", "0", "0", "0"}, octetRefusal("1")},
        {"first of several wrong", {"0", "999", "abc", ""}, octetRefusal("2")},
    };
    for (const RefusalRow& row : rows) {
        SCOPED_TRACE(row.what);
        ServerSettings s = settingsAtStart();
        s.octets = row.octets;
        const auto result = serverSettingsUpload(s);
        // ASSERT keeps std::get from throwing if an upload comes back instead of a refusal.
        ASSERT_TRUE(std::holds_alternative<Refusal>(result));
        EXPECT_EQ(std::get<Refusal>(result), Refusal{row.want});
    }
    EXPECT_EQ(octetRefusal("1"), "Indirizzo IP del server: il 1\xC2\xB0 numero deve essere un intero da 0 a 255.");
}
