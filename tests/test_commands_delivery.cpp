/*
 * Checks how deliver hands a built result to a CommandSink. A Command is sent to the controller
 * first and its SMS form is shown after, a Refusal shows only its message, and an empty Outcome
 * makes no call. RecordingSink logs each call as a tagged string, so the order and content of all
 * calls compare as one vector.
 */
#include "commands/CommandSink.h"

#include "CommandsSupport.h"

#include <string>
#include <vector>

using namespace commands;

namespace {

// Records the sink calls in order.
class RecordingSink : public CommandSink {
public:
    // The "send ", "sms " and "refusal " prefixes keep the three kinds of call apart in the single
    // log.
    void SendToController(const std::string& text) override { calls.push_back("send " + text); }
    void ShowSmsText(const std::string& sms) override { calls.push_back("sms " + sms); }
    void ShowRefusal(const std::string& message) override { calls.push_back("refusal " + message); }
    std::vector<std::string> calls;
};

using Calls = std::vector<std::string>;

} // namespace

TEST(Delivery, CommandIsSentThenShown)
{
    RecordingSink sink;
    deliver(sink, Command{"P##476", "C#476"});
    EXPECT_EQ(sink.calls, (Calls{"send P##476", "sms C#476"}));
}

TEST(Delivery, BytesPassUnchanged)
{
    RecordingSink sink;
    // The length argument keeps the embedded NUL, which a plain literal would end at. This checks
    // that nothing trims the text or stops at a control byte.
    deliver(sink, Command{std::string("PU\0\r1", 5), "C####       "});
    EXPECT_EQ(sink.calls, (Calls{"send " + std::string("PU\0\r1", 5), "sms C####       "}));
}

TEST(Delivery, Outcomes)
{
    struct OutcomeRow {
        std::string what;
        Outcome outcome;
        Calls want;
    };
    const std::vector<OutcomeRow> rows = {
        {"no command: nothing at all", Outcome{}, {}},
        {"command", Command{"P##5M3", "C#5M3"}, {"send P##5M3", "sms C#5M3"}},
        {"refusal: only the message", Refusal{"Orario fine: inserire un numero intero da 0 a 207."},
         {"refusal Orario fine: inserire un numero intero da 0 a 207."}},
    };
    for (const OutcomeRow& row : rows) {
        SCOPED_TRACE(row.what);
        RecordingSink sink;
        deliver(sink, row.outcome);
        EXPECT_EQ(sink.calls, row.want);
    }
}

TEST(Delivery, TwoPressesWriteTwice)
{
    RecordingSink sink;
    const Command command{"P###Q9", "C##Q9"};
    // A repeated delivery is expected to repeat both calls, with nothing dropped as a duplicate.
    deliver(sink, command);
    deliver(sink, command);
    EXPECT_EQ(sink.calls, (Calls{"send P###Q9", "sms C##Q9", "send P###Q9", "sms C##Q9"}));
}
