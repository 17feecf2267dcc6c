/*
 * Checks the alarm builders. Each one returns a Command pair: a controller text with the "P##"
 * prefix and an SMS form with "C#", both ending in a digit that names the setting. Speed
 * thresholds copy one character from each input, the quadrants become a two-digit bit mask, and
 * the hours copy up to two characters.
 */
#include "commands/AlarmCommands.h"

#include "CommandsSupport.h"

#include <cstdio>
#include <string>

using namespace commands;

TEST(AlarmCommands, SpeedThresholdsTakeTheFirstCharacters)
{
    // Only the first character of each threshold is copied, whatever it is, so "12 m/s" sends "1"
    // and an empty text adds nothing, which makes the command one character shorter.
    expectRows<Command>({
        {"texts at start", speedThresholds("4 m/s", "7 m/s"), {"P##476", "C#476"}},
        {"threshold 1 above threshold 2", speedThresholds("9 m/s", "0 m/s"), {"P##906", "C#906"}},
        {"empty threshold 1", speedThresholds("", "7 m/s"), {"P##76", "C#76"}},
        {"both empty", speedThresholds("", ""), {"P##6", "C#6"}},
        {"two-digit speed sends its first digit", speedThresholds("12 m/s", "7 m/s"), {"P##176", "C#176"}},
        {"leading space is sent", speedThresholds(" 4", "7"), {"P## 76", "C# 76"}},
        {"a letter is sent", speedThresholds("a", "b"), {"P##ab6", "C#ab6"}},
    });
}

TEST(AlarmCommands, DirectionQuadrantsAsTwoDigits)
{
    expectRows<Command>({
        {"all ticked (at start)", directionQuadrants(true, true, true, true), {"P##157", "C#157"}},
        {"none ticked", directionQuadrants(false, false, false, false), {"P##007", "C#007"}},
        {"mask 10", directionQuadrants(false, true, false, true), {"P##107", "C#107"}},
        {"mask 9", directionQuadrants(true, false, false, true), {"P##097", "C#097"}},
        {"mask 1", directionQuadrants(true, false, false, false), {"P##017", "C#017"}},
        {"mask 8", directionQuadrants(false, false, false, true), {"P##087", "C#087"}},
    });

    // Every mask: six characters, the mask in two decimal digits.
    for (int mask = 0; mask < 16; ++mask) {
        SCOPED_TRACE(mask);
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02d", mask);
        // Bit 0 is the first argument and bit 3 the last, so mask 9 ticks the first and fourth
        // boxes and gives "09".
        const Command got = directionQuadrants(mask & 1, mask & 2, mask & 4, mask & 8);
        EXPECT_EQ(got, (Command{std::string("P##") + digits + "7", std::string("C#") + digits + "7"}));
    }
}

TEST(AlarmCommands, StartAndEndHours)
{
    // Up to two characters are copied, so "123" sends "12". Start hours end in 5 and end hours end
    // in 2.
    expectRows<Command>({
        {"start at start", alarmStartHour("10"), {"P##105", "C#105"}},
        {"end at start", alarmEndHour("15"), {"P##152", "C#152"}},
        {"one character", alarmStartHour("7"), {"P##75", "C#75"}},
        {"three characters send two", alarmStartHour("123"), {"P##125", "C#125"}},
        {"empty end hour", alarmEndHour(""), {"P##2", "C#2"}},
        {"end hour 23", alarmEndHour("23"), {"P##232", "C#232"}},
    });
}
