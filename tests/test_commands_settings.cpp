/*
 * Checks the settings builders: the double-alarm flag, which also sets the shared option code; the
 * PIN change; the function flags, packed into one mask character; and the clock setting, which
 * copies characters of the time and date texts at fixed positions.
 */
#include "commands/SettingsCommands.h"

#include "CommandsSupport.h"

#include <string>

using namespace commands;

TEST(SettingsCommands, DoubleAlarmWritesTheOptionCode)
{
    expectRows<OptionCommand>({
        {"ticked", doubleAlarm(true), {{"P##D19", "C#D19"}, "1"}},
        {"not ticked", doubleAlarm(false), {{"P##D09", "C#D09"}, "0"}},
    });
}

TEST(SettingsCommands, PinChange)
{
    const std::string seven(7, ' ');
    // Up to three characters are copied unchanged, and the SMS form adds seven blanks after them,
    // so a three-character PIN gives a 12-character SMS.
    expectRows<Command>({
        {"three digits", pinChange("123"), {"PIN123", "IN123" + seven}},
        {"empty", pinChange(""), {"PIN", "IN" + seven}},
        {"one character", pinChange("7"), {"PIN7", "IN7" + seven}},
        {"letters and signs unchanged", pinChange("a#Z"), {"PINa#Z", "INa#Z" + seven}},
        {"only three characters read", pinChange("98765"), {"PIN987", "IN987" + seven}},
    });
    EXPECT_EQ(pinChange("123").text.size(), 6u);
    EXPECT_EQ(pinChange("123").sms.size(), 12u);
}

TEST(SettingsCommands, FunctionFlags)
{
    auto flags = [](bool c8, bool c12, bool c9, bool c10, bool c13) {
        FunctionFlags f;
        f.check8 = c8;
        f.check12 = c12;
        f.check9 = c9;
        f.check10 = c10;
        f.check13 = c13;
        return functionFlags(f);
    };
    // Each box adds a weight, as the row names show (1, 2, 4, 8, 16), and the sum selects one
    // character. With no box ticked, a character is still sent: a space.
    expectRows<Command>({
        {"as at start (1 + 8)", functionFlags(FunctionFlags{}), {"P###)9", "C##)9"}},
        {"none ticked: a space", flags(false, false, false, false, false), {"P### 9", "C## 9"}},
        {"all ticked", flags(true, true, true, true, true), {"P###?9", "C##?9"}},
        {"web update only (16)", flags(false, false, false, false, true), {"P###09", "C##09"}},
        {"serial and display (2 + 4)", flags(false, true, true, false, false), {"P###&9", "C##&9"}},
        {"SMS only (1)", flags(true, false, false, false, false), {"P###!9", "C##!9"}},
    });
}

TEST(SettingsCommands, ClockSettingReadsByPosition)
{
    // A one-digit hour is padded only when written with '.'. With ':', characters are taken at
    // fixed positions, so the separators land in the output. A date without leading zeros likewise
    // gives a shorter, shifted text.
    expectRows<Command>({
        {"one-digit hour with '.'", clockSetting("9.05.03", "07/08/2010"), {"PO0905070810", "O0905070810#"}},
        {"two-digit hour", clockSetting("14.30.00", "07/08/2010"), {"PO1430070810", "O1430070810#"}},
        {"leading zero, '.'", clockSetting("09.05.03", "07/08/2010"), {"PO0905070810", "O0905070810#"}},
        {"leading zero, ':'", clockSetting("09:05:03", "07/08/2010"), {"PO0905070810", "O0905070810#"}},
        {"one-digit hour with ':' is read as two", clockSetting("9:05:03", "07/08/2010"),
         {"PO9:5:070810", "O9:5:070810#"}},
        {"date without leading zeros is shorter", clockSetting("14.30.00", "7/8/2010"),
         {"PO14307//2", "O14307//2#"}},
        {"end of year", clockSetting("23:59:59", "31/12/1999"), {"PO2359311299", "O2359311299#"}},
        {"empty texts", clockSetting("", ""), {"PO", "O#"}},
    });
}
