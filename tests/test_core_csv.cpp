// A CSV cell as a spreadsheet reads it: a formula never runs, a separator, a
// quote or a line break never breaks the row.

#include "core/CsvCell.h"

#include <gtest/gtest.h>

namespace {

TEST(CsvCell, KeptAsTextAndWhole)
{
    struct Row {
        const char* text;
        const char* cell;
    };
    const Row rows[] = {
        {"Rifugio Nord", "Rifugio Nord"},
        {"", ""},
        {"=HYPERLINK(\"http://x\";\"clic\")", "\"'=HYPERLINK(\"\"http://x\"\";\"\"clic\"\")\""},
        {"+393471234567", "'+393471234567"},
        {"-5", "'-5"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"\tcmd", "'\tcmd"},
        {"\rcmd", "\"'\rcmd\""},
        {"a;b", "\"a;b\""},
        {"riga\nseguente", "\"riga\nseguente\""},
        {"detto \"così\"", "\"detto \"\"così\"\"\""},
        {"P##586", "P##586"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(CsvCell::of(QString::fromUtf8(row.text)), QString::fromUtf8(row.cell)) << row.text;
}

} // namespace
