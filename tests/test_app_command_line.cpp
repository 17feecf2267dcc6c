// The command lines of the two programs: --help and --version answer on
// stdout with status 0 and need no display; an unknown option is named on
// stderr with the usage, status 2. The built programs run as child processes
// with no display in their environment; the console's reading of its
// arguments is checked by a table as well.
#include "Version.h"
#include "app/CommandLine.h"
#include "sessionlog/SessionLogOptions.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace {

// status stays -1 when the program timed out or did not exit normally. After a timeout, out and
// err stay empty too.
struct Finished {
    int status = -1;
    QString out;
    QString err;
};

// Runs a program built beside the tests with no way to a display.
Finished run(const QString& program, const QStringList& arguments)
{
    // The child inherits none of these. The offscreen platform this test process was given is
    // removed as well, so help and version must work with no platform at all.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    QProcess process;
    process.setProcessEnvironment(env);
    // The programs are looked for in the test executable's own folder.
    process.start(QCoreApplication::applicationDirPath() + QLatin1Char('/') + program, arguments);
    Finished result;
    // A program still running after 10 s is killed, and the result keeps status -1.
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished(2000);
        return result;
    }
    if (process.exitStatus() == QProcess::NormalExit)
        result.status = process.exitCode();
    result.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    result.err = QString::fromLocal8Bit(process.readAllStandardError());
    return result;
}

const QString kVersion = QString::fromLatin1(zarno::kVersion);

// One program's expected help: the start of its usage and its option spellings.
struct Program {
    const char* name;
    const char* usage;               // how the usage begins
    std::vector<const char*> options; // every option, each on a line of its own in the help
};

const Program kPrograms[] = {
    {"zarno-console", "Uso: zarno-console", {"--log-dir CARTELLA", "--no-log", "-h, --help", "--version"}},
    {"centralina-sim", "uso: centralina-sim",
     {"--gap MS", "--reply-delay MS", "--silent", "--close-after S", "--log FILE", "--verbose", "-h, --help",
      "--version"}},
};

// The help's line for `option`: it starts with the option and says more.
bool hasOptionLine(const QString& help, const QString& option)
{
    // For "--no-log" (8 characters), the trimmed line must start with "--no-log" and two spaces
    // and be longer than 12 characters. "  --no-log            non scrive alcun registro" passes,
    // while a bare "--no-log" line does not.
    for (const QString& line : help.split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(option + QLatin1String("  ")) && trimmed.size() > option.size() + 4)
            return true;
    }
    return false;
}

TEST(CommandLines, HelpListsEveryOptionOnStdoutWithoutADisplay)
{
    for (const Program& p : kPrograms) {
        for (const char* help : {"--help", "-h"}) {
            SCOPED_TRACE(std::string(p.name) + " " + help);
            const Finished r = run(QString::fromLatin1(p.name), {QString::fromLatin1(help)});
            EXPECT_EQ(r.status, 0) << r.err.toStdString();
            // Empty stderr means the program printed no warning, such as one about a missing
            // display.
            EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
            EXPECT_TRUE(r.out.startsWith(QLatin1String(p.usage))) << r.out.toStdString();
            for (const char* option : p.options)
                EXPECT_TRUE(hasOptionLine(r.out, QString::fromLatin1(option))) << option << "\n" << r.out.toStdString();
        }
    }
}

TEST(CommandLines, VersionIsTheProjectVersionWithoutADisplay)
{
    for (const Program& p : kPrograms) {
        SCOPED_TRACE(p.name);
        const Finished r = run(QString::fromLatin1(p.name), {QStringLiteral("--version")});
        EXPECT_EQ(r.status, 0) << r.err.toStdString();
        // The whole of stdout is one line, name, space, version, with nothing after it.
        EXPECT_EQ(r.out, QString::fromLatin1(p.name) + QLatin1Char(' ') + kVersion + QLatin1Char('\n'));
        EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    }
}

TEST(CommandLines, AnUnknownOptionIsNamedWithTheUsageAndStatus2)
{
    // Each case gives the text stderr must name. "--help --bogus" is still refused, "--no-log=1"
    // is named whole, and "--gap 0" is named with its value.
    const struct {
        const char* program;
        QStringList arguments;
        const char* named;
    } cases[] = {
        {"zarno-console", {"--bogus"}, "--bogus"},
        {"zarno-console", {"-x"}, "-x"},
        {"zarno-console", {"--no-log", "extra"}, "extra"},
        {"zarno-console", {"--no-log=1"}, "--no-log=1"},
        {"zarno-console", {"--help", "--bogus"}, "--bogus"},
        {"centralina-sim", {"--bogus"}, "--bogus"},
        {"centralina-sim", {"--silent", "-x"}, "-x"},
        {"centralina-sim", {"--gap", "0"}, "--gap 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.program) + " " + c.arguments.join(' ').toStdString());
        const Finished r = run(QString::fromLatin1(c.program), c.arguments);
        EXPECT_EQ(r.status, 2);
        // A refusal writes nothing to stdout: the reason and the usage go to stderr.
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
        EXPECT_TRUE(r.err.contains(QLatin1String(c.named))) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QLatin1String("so: "))) << r.err.toStdString(); // "Uso: " or "uso: "
    }
}

TEST(CommandLines, ConsoleReadsItsArgumentsInOneParse)
{
    using A = CommandLine::Action;
    // Parsed in-process. The program name is put first at the parse. "-no-log" with one dash is
    // accepted, and "--log-dir=" with no value is refused like a missing folder.
    const struct {
        QStringList arguments;
        A action;
        bool logEnabled;
        const char* folder;
        const char* inText; // for help, version and refusal
    } cases[] = {
        {{}, A::Run, true, "", ""},
        {{"--no-log"}, A::Run, false, "", ""},
        {{"-no-log"}, A::Run, false, "", ""},
        {{"--log-dir", "/tmp/r"}, A::Run, true, "/tmp/r", ""},
        {{"--log-dir=/tmp/r"}, A::Run, true, "/tmp/r", ""},
        {{"--help"}, A::Help, false, "", "--log-dir CARTELLA"},
        {{"--no-log", "-h"}, A::Help, false, "", "Uso: zarno-console"},
        {{"--version"}, A::Version, false, "", zarno::kVersion},
        {{"--verbose"}, A::Refuse, false, "", "Argomento sconosciuto: --verbose"},
        {{"--log-dir"}, A::Refuse, false, "", "Manca la cartella dopo --log-dir."},
        {{"--log-dir="}, A::Refuse, false, "", "Manca la cartella dopo --log-dir."},
        {{"--no-log", "--log-dir", "/tmp"}, A::Refuse, false, "", "non possono essere usati insieme"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const CommandLine line = CommandLine::parse(QStringList{QStringLiteral("zarno-console")} + c.arguments);
        EXPECT_EQ(line.action, c.action);
        // Help and Version also exit with 0. Only a refusal gives 2.
        EXPECT_EQ(line.exitCode(), c.action == A::Refuse ? 2 : 0);
        // The log options are checked only for a run. For the other actions only the text is
        // checked.
        if (c.action == A::Run) {
            EXPECT_EQ(line.log.enabled, c.logEnabled);
            EXPECT_EQ(line.log.folder, QString::fromLatin1(c.folder));
        } else {
            EXPECT_TRUE(line.text.contains(QLatin1String(c.inText))) << line.text.toStdString();
        }
    }
    // The refusal carries the usage after the reason.
    EXPECT_TRUE(CommandLine::parse({"zarno-console", "--verbose"}).text.endsWith(CommandLine::help()));
    // The log options' own usage is unchanged.
    EXPECT_EQ(SessionLogOptions::usage(), QStringLiteral("Uso: zarno-console [--log-dir CARTELLA | --no-log]\n"
                                                         "  --log-dir CARTELLA  scrive il registro della sessione in CARTELLA\n"
                                                         "  --no-log            non scrive alcun registro"));
}

} // namespace
