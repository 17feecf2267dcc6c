/*
 * Hands a built command or outcome to a CommandSink. The controller text is always sent before the
 * SMS text is shown.
 */
#include "commands/CommandSink.h"

#include <type_traits>

namespace commands {

void deliver(CommandSink& sink, const Command& command)
{
    sink.SendToController(command.text);
    sink.ShowSmsText(command.sms);
}

void deliver(CommandSink& sink, const Outcome& outcome)
{
    // An empty outcome matches neither branch and never reaches the sink; a refusal neither sends
    // anything nor touches the SMS box.
    std::visit(
        [&sink](const auto& value) {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, Command>)
                deliver(sink, value);
            else if constexpr (std::is_same_v<T, Refusal>)
                sink.ShowRefusal(value.message);
        },
        outcome);
}

} // namespace commands
