// The profile file alone: its text form and its checks, with a small schema;
// and the file itself: what is read, what is refused unopened, its mode.

#include "profile/ProfileFile.h"
#include "profile/StationProfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

namespace {

ProfileSchema schema()
{
    ProfilePanel panel;
    panel.name = QStringLiteral("allarmi");
    panel.title = QStringLiteral("Allarmi");
    panel.optionGroup = QStringLiteral("soglia");
    ProfileField check{QStringLiteral("Check6"), ProfileField::Kind::Flag, QStringLiteral("Da Nord a Ovest")};
    ProfileField text{QStringLiteral("orario_0"), ProfileField::Kind::Text, QStringLiteral("Orario inizio")};
    text.maxLength = 5;
    ProfileField hour{QStringLiteral("Combo3"), ProfileField::Kind::Text, QStringLiteral("Ora")};
    hour.numberMax = 23;
    ProfileField secret{QStringLiteral("Text3_1"), ProfileField::Kind::Text, QStringLiteral("Password")};
    secret.secret = true;
    ProfileField resolution{QStringLiteral("Combo6"), ProfileField::Kind::Text, QStringLiteral("Risoluzione")};
    resolution.allowed = {QStringLiteral("OFF"), QStringLiteral("640x480"), QStringLiteral("1280x960")};
    ProfileField frequency{QStringLiteral("Combo7"), ProfileField::Kind::Text, QStringLiteral("Frequenza")};
    panel.fields = {check, text, hour, secret, resolution, frequency};
    return {panel};
}

const QByteArray kHead = "[profilo]\nformato = 1.0\n";

StationProfile::ReadResult read(const QByteArray& text)
{
    return StationProfile::fromText(text, schema());
}

} // namespace

// The header holds quotes, a semicolon and a backslash, and a value holds spaces, a semicolon and
// a quote. The round trip therefore checks that toText quotes and escapes whatever fromText would
// otherwise read as a note or as the end of a string.
TEST(StationProfileText, WrittenTextReadsBackTheSameValues)
{
    StationProfile profile;
    profile.header = {"1.0", "6.4", "2026-12-13 10:00", "Capanna \"Nord\"", "nota; con punto e virgola \\ e barra"};
    profile.values = {{"allarmi", "Check6", "1"},
                      {"allarmi", "orario_0", " 7 ;\""},
                      {"allarmi", "Combo3", "23"},
                      {"allarmi", "Text3_1", "segreto"}};
    const QByteArray text = profile.toText(schema());
    // The secret field's value is never written. Reading the text back yields only the first three
    // values, which is why the comparison below uses mid(0, 3).
    EXPECT_FALSE(text.contains("segreto"));
    const auto back = read(text);
    ASSERT_TRUE(back.ok) << back.errors.join('\n').toStdString();
    EXPECT_EQ(back.header.station, profile.header.station);
    EXPECT_EQ(back.header.note, profile.header.note);
    EXPECT_EQ(back.values, profile.values.mid(0, 3));
}

// An empty text is a value (the field is emptied on loading), not an absent
// one (the field is left as it is): it must survive being read and written.
TEST(StationProfileText, AnEmptyTextReadFromAFileIsWrittenAgain)
{
    // These are three spellings of an empty value: quoted, nothing after the equals sign, and
    // nothing before a note. Each must read as an empty but non-null value.
    for (const char* line : {"Combo7 = \"\"", "Combo7 =", "Combo7 = ; nota"}) {
        const auto first = read(kHead + "[allarmi]\n" + line);
        ASSERT_TRUE(first.ok) << first.errors.join('\n').toStdString();
        StationProfile profile;
        profile.values = first.values;
        EXPECT_TRUE(profile.value("allarmi", "Combo7").isEmpty()) << line;
        EXPECT_FALSE(profile.value("allarmi", "Combo7").isNull()) << line;
        // A field absent from the file stays null, and that null is what tells "leave it as it is"
        // apart from "empty it".
        EXPECT_TRUE(profile.value("allarmi", "orario_0").isNull());
        const auto again = read(profile.toText(schema()));
        ASSERT_TRUE(again.ok) << again.errors.join('\n').toStdString();
        // Written out again, only the emptied field appears, so exactly one value comes back on
        // the second read.
        EXPECT_EQ(again.values.size(), 1) << line;
        EXPECT_TRUE(again.values.value(0).value.isEmpty());
    }
}

TEST(StationProfileText, CrLfLinesByteOrderMarkAndNotesAreRead)
{
    // The reader must tolerate a byte order mark before the first note, CRLF endings, a blank
    // line, notes after values, and a line starting with #.
    const auto r = read("\xEF\xBB\xBF; nota\r\n[profilo]\r\nformato = 1.0\r\n\r\n[allarmi]\r\n"
                        "Check6 = 0 ; dopo il valore\r\norario_0 = \"a\" ; nota\r\n# altra nota\r\n");
    ASSERT_TRUE(r.ok) << r.errors.join('\n').toStdString();
    EXPECT_EQ(r.values, (QList<StationProfile::Value>{{"allarmi", "Check6", "0"}, {"allarmi", "orario_0", "a"}}));
}

TEST(StationProfileText, EveryFaultIsListedWithItsLine)
{
    const auto r = read("[profilo]\nformato = 1.0\n[allarmi]\nCheck6 = 2\nCombo3 = \"24\"\nrubbish\n");
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.values.isEmpty());
    // The expected order puts the line-6 form error before the line-4 and line-5 value errors. Any
    // fault at all leaves values empty.
    ASSERT_EQ(r.errors.size(), 3) << r.errors.join('\n').toStdString();
    EXPECT_TRUE(r.errors.at(0).startsWith(QStringLiteral("riga 6: la riga non è nella forma chiave = valore")));
    EXPECT_TRUE(r.errors.at(1).startsWith(QStringLiteral("riga 4, chiave \"Check6\"")));
    EXPECT_TRUE(r.errors.at(2).contains(QStringLiteral("da 0 a 23")));
}

TEST(StationProfileText, ANewerMinorFormatMayAddLinesThisOneCannotRead)
{
    // The file claims format 1.2. The unknown key Nuovo and the line under the unknown section
    // nuova are counted in skipped rather than refused, and the known Check6 is still read.
    const auto r = read("[profilo]\nformato = 1.2\n[allarmi]\nCheck6 = 1\nNuovo = 3\n[nuova]\nX = 1\n");
    ASSERT_TRUE(r.ok) << r.errors.join('\n').toStdString();
    EXPECT_EQ(r.skipped.size(), 2);
    EXPECT_EQ(r.values, (QList<StationProfile::Value>{{"allarmi", "Check6", "1"}}));
}

TEST(StationProfileText, NumbersTakeDigitsOnly)
{
    // Position 2 in the schema's field list is Combo3, whose numberMax is 23.
    const ProfileField hour = schema().first().fields.at(2);
    EXPECT_TRUE(StationProfile::checkValue(hour, QStringLiteral("0")).isEmpty());
    EXPECT_TRUE(StationProfile::checkValue(hour, QStringLiteral("23")).isEmpty());
    // Each of these is refused: empty, over the maximum, signed, padded with a space, containing a
    // letter, or a digit outside ASCII.
    for (const char* bad : {"", "24", "-1", " 1", "1a", "+3", "٣"})
        EXPECT_FALSE(StationProfile::checkValue(hour, QString::fromUtf8(bad)).isEmpty()) << bad;
}

// One refused third line of the file, with how its single error must begin and a later part it
// must contain.
struct HeaderCase {
    const char* name;
    QByteArray line;      // the third line of the file
    const char* message;  // how the one error begins
    const char* also = "";  // what it says further on
};

class RefusedHeader : public ::testing::TestWithParam<HeaderCase> {};

// Besides the error text, each case checks three things: no value is kept, the header is not
// filled even in part, and the message stays under 200 characters however long the input line.
TEST_P(RefusedHeader, IsRefusedNamingTheKeyInAShortMessage)
{
    const auto r = read(kHead + GetParam().line + "\n[allarmi]\nCheck6 = 1\n");
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.values.isEmpty());
    ASSERT_EQ(r.errors.size(), 1) << r.errors.join('\n').toStdString();
    EXPECT_TRUE(r.errors.first().startsWith(QString::fromUtf8(GetParam().message))) << r.errors.first().toStdString();
    EXPECT_TRUE(r.errors.first().contains(QString::fromUtf8(GetParam().also))) << r.errors.first().toStdString();
    EXPECT_LT(r.errors.first().size(), 200);
    EXPECT_TRUE(r.header.station.isEmpty());
}

// Control characters in header values are refused with their code. The last three cases feed lines
// of 100000 or more characters; their messages quote only the start of the text and give its
// length, which keeps them within the 200-character bound checked above.
INSTANTIATE_TEST_SUITE_P(
    StationProfileText, RefusedHeader,
    ::testing::Values(
        HeaderCase{"escape", "stazione = \"Monte\x1b[2J Alto\"",
                   "riga 3, chiave \"stazione\" (nome della stazione): il testo contiene un carattere di controllo "
                   "(codice 27)"},
        HeaderCase{"bell", "stazione = \"Vetta\x07\"", "riga 3, chiave \"stazione\" (nome della stazione): il testo "
                                                        "contiene un carattere di controllo (codice 7)"},
        HeaderCase{"backspace", "nota = \"\x08\x08\x08ok\"", "riga 3, chiave \"nota\" (nota): il testo contiene un "
                                                              "carattere di controllo (codice 8)"},
        HeaderCase{"delete", "console = \"6.4\x7f\"", "riga 3, chiave \"console\" (versione della console): il "
                                                       "testo contiene un carattere di controllo (codice 127)"},
        HeaderCase{"c1", "data = \"2026\xc2\x9b\"", "riga 3, chiave \"data\" (data di scrittura): il testo contiene "
                                                     "un carattere di controllo (codice 155)"},
        HeaderCase{"directionOverride", "stazione = \"fdp.\xe2\x80\xae" "exe\"",
                   "riga 3, chiave \"stazione\" (nome della stazione): il testo contiene un carattere di controllo "
                   "(codice 8238)"},
        HeaderCase{"noteTooLong", "nota = \"" + QByteArray(201, 'n') + "\"",
                   "riga 3, chiave \"nota\" (nota): il testo \"nnnn", "\" ha 201 caratteri, ma il campo ne contiene al "
                   "massimo 200"},
        HeaderCase{"huge", "stazione = \"" + QByteArray(250000, 'S') + "\"",
                   "riga 3, chiave \"stazione\" (nome della stazione): il testo \"SSSS",
                   "(250000 caratteri)\" ha 250000 caratteri, ma il campo ne contiene al massimo 200"},
        HeaderCase{"hugeKey", QByteArray(100000, 'k') + " = 1", "riga 3, chiave \"kkkkkkkkkk"},
        HeaderCase{"hugeFormat", "formato = " + QByteArray(100000, '9'), "riga 3, chiave \"formato\": formato "
                                                                         "\"999999"}),
    [](const ::testing::TestParamInfo<HeaderCase>& p) { return std::string(p.param.name); });

// "Rifugio è \"Nord\" " is 17 characters, and 183 x's bring it to 200, the header limit. The limit
// is counted in characters, so the accented letter counts once.
TEST(StationProfileText, HeaderFieldsUpToTheLimitWithAccentsAreRead)
{
    const QString station = QStringLiteral("Rifugio è \"Nord\" ") + QString(183, QLatin1Char('x'));
    ASSERT_EQ(station.size(), StationProfile::kMaxHeaderLength);
    StationProfile profile;
    profile.header.station = station;
    profile.header.note = QStringLiteral("ö; \\ ñ");
    const auto r = read(profile.toText(schema()));
    ASSERT_TRUE(r.ok) << r.errors.join('\n').toStdString();
    EXPECT_EQ(r.header.station, station);
    EXPECT_EQ(r.header.note, profile.header.note);
}

struct ListCase {
    const char* name;
    const char* value;
};

class ValueOutsideItsList : public ::testing::TestWithParam<ListCase> {};

TEST_P(ValueOutsideItsList, RefusesTheFileNamingKeyValueAndTheValuesAllowed)
{
    const QString value = QString::fromUtf8(GetParam().value);
    const auto r = read(kHead + "[allarmi]\nCheck6 = 1\nCombo6 = \"" + value.toUtf8() + "\"\n");
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.values.isEmpty());
    ASSERT_EQ(r.errors.size(), 1);
    EXPECT_EQ(r.errors.first(), QStringLiteral("riga 5, chiave \"Combo6\" (Risoluzione): il valore \"%1\" non è "
                                               "ammesso: i valori possibili sono \"OFF\", \"640x480\", \"1280x960\"")
                                    .arg(value));
}

// Matching against the list is exact. A different case, a space on either side, or an empty value
// all fall outside it.
INSTANTIATE_TEST_SUITE_P(StationProfileText, ValueOutsideItsList,
                         ::testing::Values(ListCase{"otherResolution", "800x600"}, ListCase{"otherCase", "off"},
                                           ListCase{"leadingSpace", " OFF"}, ListCase{"trailingSpace", "640x480 "},
                                           ListCase{"empty", ""}),
                         [](const ::testing::TestParamInfo<ListCase>& p) { return std::string(p.param.name); });

// Combo7 has no allowed list, so the same text that is refused for Combo6 is accepted here.
TEST(StationProfileText, AListValueAndFreeTextWithoutAListAreRead)
{
    const auto r = read(kHead + "[allarmi]\nCombo6 = \"1280x960\"\nCombo7 = \"800x600\"\n");
    ASSERT_TRUE(r.ok) << r.errors.join('\n').toStdString();
    EXPECT_EQ(r.values, (QList<StationProfile::Value>{{"allarmi", "Combo6", "1280x960"},
                                                      {"allarmi", "Combo7", "800x600"}}));
}

// There are 208 allowed values, 0 to 207. The message quotes the first twelve, "0" to "11", and
// counts the rest: 208 - 12 = 196.
TEST(StationProfileText, ALongListIsQuotedInPart)
{
    ProfileField hours{QStringLiteral("Combo3"), ProfileField::Kind::Text, QStringLiteral("Ora")};
    for (int h = 0; h < 208; ++h)
        hours.allowed.append(QString::number(h));
    const QString why = StationProfile::checkValue(hours, QStringLiteral("208"));
    EXPECT_TRUE(why.endsWith(QStringLiteral("\"9\", \"10\", \"11\" e altri 196"))) << why.toStdString();
}

// The file on disk.
class ProfileFileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    QTemporaryDir dir;
};

// Reads `fileName` on a thread of its own; a read still waiting after a few
// seconds is freed by a writer opening the pipe, and counts as a failure.
ProfileFile::Bytes readWithoutWaiting(const QString& fileName, bool* waited)
{
    // The read runs on its own thread so that a FIFO that blocks on open cannot hang the test.
    auto reading = std::async(std::launch::async, [fileName] { return ProfileFile::read(fileName); });
    *waited = reading.wait_for(std::chrono::seconds(5)) != std::future_status::ready;
    // Opening the path for writing gives a reader blocked on a FIFO its writer. The read then
    // returns, and get() below can finish.
    if (*waited) {
        const int fd = ::open(QFile::encodeName(fileName).constData(), O_WRONLY);
        if (fd >= 0)
            ::close(fd);
    }
    return reading.get();
}

TEST_F(ProfileFileTest, APipeADeviceOrAFolderIsRefusedAtOnceSayingWhatItIs)
{
    // Two links are added to check that targets are followed: one link points to a device and the
    // other to the FIFO.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("pipe.zarno")).constData(), 0600), 0);
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("cartella.zarno")));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path("zero.zarno")));
    ASSERT_TRUE(QFile::link(path("pipe.zarno"), path("link-to-pipe.zarno")));
    const struct {
        const char* name;
        const char* what;
    } cases[] = {
        {"pipe.zarno", "una pipe con nome (FIFO)"},
        {"link-to-pipe.zarno", "una pipe con nome (FIFO)"},
        {"cartella.zarno", "una cartella"},
        {"zero.zarno", "un dispositivo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool waited = false;
        const ProfileFile::Bytes bytes = readWithoutWaiting(path(c.name), &waited);
        EXPECT_FALSE(waited) << "the read waited on the file";
        EXPECT_FALSE(bytes.ok);
        EXPECT_EQ(bytes.error, QStringLiteral("non è un file di testo ma %1: un profilo si carica solo da un file "
                                              "normale")
                                   .arg(QString::fromUtf8(c.what)));
    }
    // /dev/null, a device, must also be refused without waiting.
    bool waited = false;
    EXPECT_FALSE(readWithoutWaiting(QStringLiteral("/dev/null"), &waited).ok);
    EXPECT_FALSE(waited);
}

TEST_F(ProfileFileTest, AFileTooLargeIsRefusedWithItsOwnSize)
{
    // The limit+1 case is 262145 bytes, so kMaxFileSize is 262144, the 256 KiB that the
    // unknown-size message names.
    const struct {
        const char* name;
        qint64 size;
        const char* said;
    } cases[] = {
        {"52MB.zarno", 52LL * 1024 * 1024, "(54525952 byte)"},
        {"889KB.zarno", 889LL * 1024, "(910336 byte)"},
        {"limit+1.zarno", StationProfile::kMaxFileSize + 1, "(262145 byte)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile file(path(c.name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // resize makes each file this large without writing its bytes. The refusal must still
        // report the size the file states.
        ASSERT_TRUE(file.resize(c.size)); // sparse: nothing written
        file.close();
        const ProfileFile::Bytes bytes = ProfileFile::read(file.fileName());
        EXPECT_FALSE(bytes.ok);
        EXPECT_EQ(bytes.error, QStringLiteral("il file è troppo grande per essere un profilo ") + QLatin1String(c.said));
    }
}

// A regular file that tells no size (the kernel's symbol table says 0 bytes)
// and holds more than the limit.
TEST_F(ProfileFileTest, AFileOfUnknownSizeOverTheLimitIsRefusedAsMoreThanIt)
{
    // The test needs a file that reports size 0 but yields more than kMaxFileSize bytes when read.
    // Where /proc/kallsyms is not like that, the test is skipped.
    const QString symbols = QStringLiteral("/proc/kallsyms");
    QFile probe(symbols);
    if (!probe.open(QIODevice::ReadOnly) || probe.size() != 0
        || probe.read(StationProfile::kMaxFileSize + 1).size() <= StationProfile::kMaxFileSize)
        GTEST_SKIP() << "no large file of unknown size here";
    const ProfileFile::Bytes bytes = ProfileFile::read(symbols);
    EXPECT_FALSE(bytes.ok);
    // With no size to report, the message states the limit instead of a byte count.
    EXPECT_EQ(bytes.error, QStringLiteral("il file è troppo grande per essere un profilo (più di 256 KiB)"));
}

TEST_F(ProfileFileTest, AFileAtTheLimitIsReadWhole)
{
    QFile file(path("limit.zarno"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Exactly kMaxFileSize bytes, one fewer than the refused limit+1 case, must come back whole.
    ASSERT_EQ(file.write(QByteArray(StationProfile::kMaxFileSize, ';')), StationProfile::kMaxFileSize);
    file.close();
    const ProfileFile::Bytes bytes = ProfileFile::read(file.fileName());
    ASSERT_TRUE(bytes.ok) << bytes.error.toStdString();
    EXPECT_EQ(bytes.bytes.size(), StationProfile::kMaxFileSize);
}

TEST_F(ProfileFileTest, AMissingFileSaysWhyItCannotBeRead)
{
    const ProfileFile::Bytes bytes = ProfileFile::read(path("manca.zarno"));
    EXPECT_FALSE(bytes.ok);
    EXPECT_TRUE(bytes.error.startsWith(QStringLiteral("Impossibile leggere il file: "))) << bytes.error.toStdString();
}

// The mode of a file as written, new or over an older one readable by all.
TEST_F(ProfileFileTest, WrittenForItsOwnerOnlyUnlessTheUmaskIsStricter)
{
    // The written mode is 0600 masked by the umask. For example, 0600 & ~0277 is 0400, while 022,
    // 002 and 077 all leave 0600.
    const struct {
        mode_t umask;
        mode_t mode;
    } cases[] = {{022, 0600}, {002, 0600}, {077, 0600}, {0277, 0400}};
    // The cases change the umask for the whole process, so the old one is saved here and restored
    // after the loop.
    const mode_t before = ::umask(022);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.umask);
        ::umask(c.umask);
        for (const bool existing : {false, true}) {
            SCOPED_TRACE(existing ? "over a file of mode 0644" : "new file");
            const QString name = path("profilo.zarno");
            QFile::remove(name);
            // An older file of mode 0644 must not keep its mode; it ends up as 0600 under the
            // umask, just like a new file.
            if (existing) {
                QFile old(name);
                ASSERT_TRUE(old.open(QIODevice::WriteOnly));
                old.close();
                ASSERT_EQ(::chmod(QFile::encodeName(name).constData(), 0644), 0);
            }
            // An empty string returned from write means the write succeeded.
            ASSERT_EQ(ProfileFile::write(name, "[profilo]\nformato = 1.0\n"), QString());
            struct stat st {};
            ASSERT_EQ(::stat(QFile::encodeName(name).constData(), &st), 0);
            EXPECT_EQ(st.st_mode & 0777, c.mode);
            ::chmod(QFile::encodeName(name).constData(), 0600);
        }
    }
    ::umask(before);
    // Nothing left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"profilo.zarno"});
}
