// Every builder fed arbitrary field texts: it gives a command, a refusal or
// (where the design allows) nothing, and never crashes. A command starts with
// its 'P' (the upload blocks with their 'G' and number); a builder that takes
// free text or digits adds no byte outside printable ASCII that the operator
// did not type; a refusal carries a message and never anything of the password.
#include "FuzzInput.h"

#include "commands/AlarmCommands.h"
#include "commands/FixedCommands.h"
#include "commands/MediaCommands.h"
#include "commands/ServiceCommands.h"
#include "commands/SettingsCommands.h"
#include "commands/UserListCommands.h"
#include "commands/WebCommands.h"

#include <initializer_list>
#include <optional>
#include <variant>
#include <vector>

using namespace commands;

namespace {

bool printableAscii(unsigned char c)
{
    // Space (0x20) through tilde (0x7E).
    return c >= 0x20 && c <= 0x7E;
}

// Every byte of `text` outside printable ASCII comes from one of the fields.
void checkOnlyTypedBytes(const std::string& text, const std::vector<std::string>& fields)
{
    // A membership test, not a count or a position: a control byte typed once in either field may
    // appear any number of times in the output.
    for (const unsigned char c : text) {
        if (printableAscii(c))
            continue;
        bool typed = false;
        for (const std::string& field : fields)
            typed = typed || field.find(static_cast<char>(c)) != std::string::npos;
        FUZZ_CHECK(typed, "a byte outside printable ASCII that no field holds");
    }
}

// With `coded` set, the byte check is skipped and only the nonempty text and its leading 'P' are
// required.
void checkCommand(const Command& command, const std::vector<std::string>& fields, bool coded)
{
    FUZZ_CHECK(!command.text.empty(), "an empty command");
    FUZZ_CHECK(command.text[0] == 'P', "a command that does not start with P");
    if (!coded) {
        checkOnlyTypedBytes(command.text, fields);
        checkOnlyTypedBytes(command.sms, fields);
    }
}

void checkRefusal(const Refusal& refusal)
{
    FUZZ_CHECK(!refusal.message.empty(), "a refusal without a message");
    FUZZ_CHECK(refusal.message.size() < 1000, "a refusal message of unreadable length");
}

// A `Command` is checked as a command and a `Refusal` as a refusal; an outcome holding any other
// alternative passes without a check.
void checkOutcome(const Outcome& outcome, const std::vector<std::string>& fields, bool coded)
{
    if (const auto* command = std::get_if<Command>(&outcome))
        checkCommand(*command, fields, coded);
    else if (const auto* refusal = std::get_if<Refusal>(&outcome))
        checkRefusal(*refusal);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzInput input(data, size);
    // The first byte picks one of the 26 cases, 0 to 25.
    const int which = input.byte() % 26;
    // `a` and `b` are the only fields the byte check accepts, even for builders that take only
    // flags.
    const std::string a = input.text();
    const std::string b = input.text();
    const std::vector<std::string> fields{a, b};
    // All five flags are read whatever the case, so the input layout after the two texts is the
    // same for every case.
    const bool f1 = input.flag();
    const bool f2 = input.flag();
    const bool f3 = input.flag();
    const bool f4 = input.flag();
    const bool f5 = input.flag();

    switch (which) {
    case 0: checkCommand(speedThresholds(a, b), fields, false); break;
    case 1: checkCommand(alarmStartHour(a), fields, false); break;
    case 2: checkCommand(alarmEndHour(a), fields, false); break;
    case 3: checkCommand(directionQuadrants(f1, f2, f3, f4), fields, false); break;
    case 4: checkCommand(pinChange(a), fields, false); break;
    case 5: checkCommand(clockSetting(a, b), fields, false); break;
    case 6: checkCommand(functionFlags({f1, f2, f3, f4, f5}), fields, true); break;
    case 7: checkCommand(doubleAlarm(f1).command, fields, false); break;
    case 8: {
        // The same list digit goes to both the add and the remove command.
        const char digit = listDigit(f1, f2, f3);
        checkCommand(addNumber(digit, a), fields, false);
        checkCommand(removeNumber(digit, a), fields, false);
        break;
    }
    case 9: checkCommand(insertUserCode(a), fields, false); break;
    case 10: checkCommand(deleteUserCode(a), fields, false); break;
    case 11: checkCommand(qnhQfe(a), fields, false); break;
    case 12: checkCommand(memoryClearing(f1, f2, f3, f4, f5), fields, false); break;
    case 13: checkCommand(anemometerType(a, b).command, fields, false); break;
    case 14: checkCommand(baseFunction(a, b).command, fields, false); break;
    case 15: checkCommand(phpFileLocation(a, b).command, fields, false); break;
    case 16: checkCommand(imageFrequency(a), fields, false); break;
    case 17: checkOutcome(imageCompression(a), fields, true); break;
    case 18: checkCommand(dailyTransfer(f1, a).command, fields, false); break;
    // The eight flags repeat `f1`, `f2` and `f3` after all five.
    case 19: checkCommand(voiceMessage({f1, f2, f3, f4, f5, f1, f2, f3}), fields, false); break;
    case 20: checkCommand(windThreshold(a), fields, false); break;
    case 21: checkOutcome(sendingWindow(a, b), fields, true); break;
    case 22: checkOutcome(updateFrequency(a), fields, true); break;
    // This byte is read after the flags; `% 5` keeps the cast within the values 0 to 4.
    case 23: checkCommand(operatorChange(static_cast<Operator>(input.byte() % 5)), fields, false); break;
    case 24: {
        if (const auto command = webcamResolution(a))
            checkCommand(*command, fields, false);
        if (const auto command = unitOfMeasure(f1, f2, f3))
            checkCommand(*command, fields, false);
        // This loop does not depend on the input; it requires every listed fixed button to give
        // its command.
        for (const FixedCommand& fixed : fixedCommands())
            FUZZ_CHECK(fixedCommand(fixed.button).has_value(), "a fixed button without its command");
        break;
    }
    case 25: {
        ServerSettings settings;
        settings.selected = static_cast<Operator>(input.byte() % 5);
        for (std::string& octet : settings.octets)
            octet = input.text();
        settings.userName = a;
        settings.password = b;
        settings.siteUrl = input.text();
        settings.phpFile = input.text();
        settings.directory = input.text();
        const auto upload = serverSettingsUpload(settings);
        if (const auto* refusal = std::get_if<Refusal>(&upload)) {
            checkRefusal(*refusal);
            ServerSettings otherPassword = settings;
            // The password is replaced by a single 0x01 byte, and the same refusal must come back;
            // the refusal is compared by `==`.
            otherPassword.password = "\x01";
            const auto again = serverSettingsUpload(otherPassword);
            FUZZ_CHECK(std::holds_alternative<Refusal>(again) && std::get<Refusal>(again) == *refusal,
                       "the refusal depends on the password");
            break;
        }
        const ServerUpload& done = std::get<ServerUpload>(upload);
        // The seven blocks are "PJ" followed by blocks 1 to 6.
        FUZZ_CHECK(done.blocks.size() == 7, "not PJ and six blocks");
        FUZZ_CHECK(done.blocks[0].text == "PJ", "the upload does not open with PJ");
        for (std::size_t i = 1; i < done.blocks.size(); ++i) {
            const std::string& text = done.blocks[i].text;
            // For `i` from 1 to 6, `'0' + i` is '1' to '6', so block 3 must start with "G3".
            FUZZ_CHECK(text.size() >= 2 && text[0] == 'G' && text[1] == char('0' + i), "a block without its G number");
            FUZZ_CHECK(done.blocks[i].carriageReturns >= 0, "a negative fill");
        }
        break;
    }
    }
    return 0;
}
