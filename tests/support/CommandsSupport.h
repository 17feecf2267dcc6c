#pragma once

// Shared by the test_commands_* programs: readable printing of the builders'
// results (bytes escaped by GoogleTest) and a table runner.

#include "commands/Command.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace commands {

inline void PrintTo(const Command& command, std::ostream* os)
{
    *os << "{text " << ::testing::PrintToString(command.text) << ", sms "
        << ::testing::PrintToString(command.sms) << "}";
}

inline void PrintTo(const Refusal& refusal, std::ostream* os)
{
    *os << "Refusal " << ::testing::PrintToString(refusal.message);
}

inline void PrintTo(const OptionCommand& result, std::ostream* os)
{
    PrintTo(result.command, os);
    *os << " OptionCode " << ::testing::PrintToString(result.optionCode);
}

} // namespace commands

// One row of a table: what the row is about, what the builder gave and what
// it must give.
template <typename T>
struct Row {
    std::string what;
    T got;
    T want;
};

template <typename T>
void expectRows(const std::vector<Row<T>>& rows)
{
    for (const Row<T>& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(row.got, row.want);
    }
}
