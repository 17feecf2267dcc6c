#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class SendJob;
class SendReport;
class StationRegister;
struct ProfileLoad;
struct SendRecord;

// What zarno-cli's commands share: their output, their options and how
// they are read (in Italian), the register a send records into, the report.
namespace cli {

// A line on standard output; a line for the operator on standard error.
void out(const QString& text);
void err(const QString& text);

// `text` as a terminal may show it: control characters (tab, escape, a
// line's end, format and direction characters) written as \t, \n, \r or
// \u{XXXX}, never passed on to be obeyed; a backslash doubled.
QString plain(const QString& text);
// A time for the operator, with its offset from UTC.
QString timeWithOffset(const QDateTime& time);

// One command's usage, what it does, and its options, in Italian.
struct CommandText {
    QString usage;   // after "zarno-cli "
    QString summary; // one or two lines
};
// Parses a command's own options; false (message shown) on a wrong one.
// --help prints the command's own help and ends the program.
bool parse(QCommandLineParser& parser, const QStringList& arguments, const QList<QCommandLineOption>& options,
           const CommandText& text);

extern const QCommandLineOption kPortOption;
extern const QCommandLineOption kReportOption;
extern const QCommandLineOption kSettingsOption;
extern const QCommandLineOption kPauseOption;
extern const QCommandLineOption kLogDirOption;
extern const QCommandLineOption kNoLogOption;
extern const QCommandLineOption kOnlyOption;
extern const QCommandLineOption kNoClockOption;
extern const QCommandLineOption kDryRunOption;
extern const QCommandLineOption kBookOption;
extern const QCommandLineOption kNoBookOption;
extern const QCommandLineOption kJsonOption;

// --pause within its limits; a refusal when not.
bool readPause(const QCommandLineParser& parser, int* pauseMs, QStringList* refusals);
// The panels --only names, each one the profile knows.
QStringList readOnly(const QCommandLineParser& parser, QStringList* refusals);
// The session log's folder the options name ("-": none).
QString logFolderOf(const QCommandLineParser& parser);
// Whether standard error is a terminal (progress lines in place).
bool onTerminal();

// What a send of `sender` would write, panel by panel, and what it leaves out.
void printPlan(const SendJob& sender, const QString& station = {});
// Writes the report when a file was named; the reason said when it cannot.
bool writeReport(SendReport& report, const QString& fileName);
// The refusals, one line each, and that nothing was sent.
void refuse(const QStringList& refusals);
// The server upload's password asked on a terminal when nothing gave it.
void askServerPassword(ProfileLoad& load, const QStringList& only);

// The register the options name: --book, else the console's; empty with --no-book.
QString bookOf(const QCommandLineParser& parser);
// Opens the register for reading; null (the reason said) when it cannot.
std::unique_ptr<StationRegister> openBook(const QCommandLineParser& parser);
// The register a send records into, opened and checked before the first
// byte; null with --no-book. A register that cannot be used is a refusal.
std::unique_ptr<StationRegister> registerFor(const QCommandLineParser& parser, QStringList* refusals);
// What each step of a send tells the register; a failure said once.
std::function<void(const SendRecord&)> recorder(StationRegister* reg, std::function<void(const QString&)> say);

} // namespace cli
