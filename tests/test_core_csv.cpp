// A CSV cell as a spreadsheet reads it: a formula never runs, a separator, a
// quote or a line break never breaks the row.

#include "core/CsvCell.h"
#include "core/SystemError.h"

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

// The system's own texts reach the installer in Italian.
TEST(SystemErrorText, InItalian)
{
    const std::pair<const char*, const char*> cases[] = {
        {"No such file or directory", "file o dispositivo inesistente"},
        {"Device or resource busy", "dispositivo occupato"},
        {"Permission error while locking the device", "permessi insufficienti per il file di blocco del dispositivo"},
        {"Inappropriate ioctl for device", "operazione non adatta al dispositivo (non è una porta seriale)"},
        {"Too many levels of symbolic links", "troppi collegamenti simbolici in catena"},
        {"Unknown error 512", "errore sconosciuto 512"},
        {"Something new", "errore di sistema: Something new"},
    };
    for (const auto& [english, italian] : cases)
        EXPECT_EQ(SystemError::inItalian(QString::fromUtf8(english)), QString::fromUtf8(italian)) << english;
}
