// The station book in a real SQLite file: made on first use, names and
// numbers checked, a file of a later version or of another program refused
// untouched, another program's lock never holding the caller.

// The station book in its SQLite file, and where the PIN is kept.
#include "stationbook/StationBook.h"


#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>

#include <functional>

namespace {

// Reads a whole file, or gives an empty array when it can't be opened, so a missing file and an
// empty one compare equal in the byte-for-byte checks below.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// PRAGMA user_version: four bytes, big-endian, at offset 60 of the header.
int userVersion(const QString& path)
{
    // Only the first 64 bytes matter: a missing or short file gives -1, which matches no schema
    // version.
    const QByteArray header = contents(path).left(64);
    if (header.size() < 64)
        return -1;
    // The uchar casts keep bytes above 0x7F from sign-extending. For example, bytes 00 00 00 07 at
    // offsets 60 to 63 give 7.
    return (uchar(header[60]) << 24) | (uchar(header[61]) << 16) | (uchar(header[62]) << 8) | uchar(header[63]);
}

// Runs SQL on a file outside the book.
void runSql(const QString& path, const QStringList& statements)
{
    {
        // The connection name "outside" keeps this connection apart from any the book opens. The
        // inner scope ends db and query before removeDatabase, because Qt expects no live handle
        // on a connection when it is removed.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("outside"));
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery query(db);
        for (const QString& statement : statements)
            ASSERT_TRUE(query.exec(statement)) << statement.toStdString();
        // Finishing the query and closing releases the statement, so this connection leaves no
        // hold on the file for the book that opens it next.
        query.finish();
        db.close();
    }
    // Removing the name lets runSql be called again with the same connection name in a later case.
    QSqlDatabase::removeDatabase(QStringLiteral("outside"));
}

BookEntry station(const char* name, const char* number, const char* note = "")
{
    return BookEntry{0, QString::fromUtf8(name), QString::fromUtf8(number), QString::fromUtf8(note)};
}

class StationBookTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder_.isValid()); }
    // The file sits two folders down that don't exist yet, so opening must create the folders as
    // well as the file.
    QString path() const { return folder_.filePath(QStringLiteral("dati/utente/stazioni.sqlite")); }

    QTemporaryDir folder_;
};

TEST_F(StationBookTest, MadeOnFirstUseAndReopenedWithItsStations)
{
    {
        StationBook book(path());
        ASSERT_TRUE(book.open()) << book.error().toStdString();
        for (BookEntry s : {station("Passo Rolle", "+39 333 1112222", "tetto del rifugio"),
                          station("monte Baldo", "+393471234567"), station("Asiago", "0039 340 9998877")}) {
            ASSERT_TRUE(book.add(s)) << book.error().toStdString();
            EXPECT_GT(s.id, 0);
        }
    }
    // This is checked after the book is destroyed, so the header is read from what reached the
    // disk.
    EXPECT_EQ(userVersion(path()), StationBook::kSchemaVersion);

    StationBook again(path());
    ASSERT_TRUE(again.open()) << again.error().toStdString();
    QStringList names;
    for (const BookEntry& s : again.stations())
        names << s.name;
    // The order is by name without regard to case. A plain code-point sort would put the lowercase
    // "monte Baldo" last.
    EXPECT_EQ(names, (QStringList{"Asiago", "monte Baldo", "Passo Rolle"}));
    EXPECT_EQ(again.stations().at(0).number, QStringLiteral("+393409998877"));
    EXPECT_EQ(again.stations().at(2).note, QStringLiteral("tetto del rifugio"));
}

TEST_F(StationBookTest, ChangesAndRemovalsLast)
{
    qint64 rolle = 0;
    {
        StationBook book(path());
        ASSERT_TRUE(book.open());
        BookEntry a = station("Asiago", "+393409998877");
        BookEntry b = station("Passo Rolle", "+393331112222");
        ASSERT_TRUE(book.add(a));
        ASSERT_TRUE(book.add(b));
        // The id is kept outside the scope so the entry can be compared in full after reopening.
        rolle = b.id;
        b.name = QStringLiteral("Rolle");
        b.note = QStringLiteral("spostata");
        ASSERT_TRUE(book.update(b)) << book.error().toStdString();
        ASSERT_TRUE(book.remove(a.id)) << book.error().toStdString();
        // Removing an id that is already gone counts as a failure.
        EXPECT_FALSE(book.remove(a.id));
    }
    StationBook again(path());
    ASSERT_TRUE(again.open());
    ASSERT_EQ(again.stations().size(), 1);
    // The comparison covers all four fields, the id included, so update kept the same row.
    EXPECT_EQ(again.stations().first(), (BookEntry{rolle, "Rolle", "+393331112222", "spostata"}));
}

TEST_F(StationBookTest, FoundByNameRegardlessOfCaseAndFilteredByAnyField)
{
    StationBook book(path());
    ASSERT_TRUE(book.open());
    for (BookEntry s : {station("Monte Baldo", "+393471234567", "anemometro nuovo"),
                      station("Passo Rolle", "+393331112222"), station("Baldo Sud", "+393409998877")})
        ASSERT_TRUE(book.add(s));

    // Lookup trims spaces and ignores case but needs the whole name, so "Monte" alone finds
    // nothing.
    ASSERT_TRUE(book.findByName(QStringLiteral("  MONTE baldo ")).has_value());
    EXPECT_EQ(book.findByName(QStringLiteral("monte baldo"))->number, QStringLiteral("+393471234567"));
    EXPECT_FALSE(book.findByName(QStringLiteral("Monte")).has_value());

    const auto names = [](const QList<BookEntry>& list) {
        QStringList out;
        for (const BookEntry& s : list)
            out << s.name;
        return out;
    };
    // filtered matches a substring of the name, number or note, ignores case, and gives results
    // sorted by name. An empty filter gives every station.
    EXPECT_EQ(names(book.filtered(QStringLiteral("baldo"))), (QStringList{"Baldo Sud", "Monte Baldo"}));
    EXPECT_EQ(names(book.filtered(QStringLiteral("3331"))), QStringList{"Passo Rolle"});
    EXPECT_EQ(names(book.filtered(QStringLiteral("ANEMOMETRO"))), QStringList{"Monte Baldo"});
    EXPECT_EQ(book.filtered(QString()).size(), 3);
    // A number given without the +39 prefix still finds the station stored as "+393331112222".
    EXPECT_EQ(book.findByNumber(QStringLiteral("3331112222"))->name, QStringLiteral("Passo Rolle"));
}

TEST_F(StationBookTest, BadStationsAreRefusedWithTheReasonAndNotWritten)
{
    StationBook book(path());
    ASSERT_TRUE(book.open());
    BookEntry first = station("Monte Baldo", "+393471234567");
    ASSERT_TRUE(book.add(first));

    // Each case pairs a station with a fragment its error must contain. Every error must also name
    // the file with native separators.
    const struct {
        BookEntry station;
        const char* reasonHolds;
    } cases[]{
        {station("", "+393471234567"), "manca il nome"},
        {station("   ", "+393471234567"), "manca il nome"},
        {station("MONTE BALDO", "+393331112222"), "c'è già una stazione"},
        {station("Rolle", "3331112222"), "forma internazionale"},
        {station("Rolle", "+39333111222x"), "solo il segno +"},
        {station("Rolle", "+3933"), "ha 4 cifre"},
        {station("Rolle", ""), "Manca il numero"},
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.reasonHolds);
        EXPECT_FALSE(book.add(c.station));
        EXPECT_TRUE(book.error().contains(QString::fromUtf8(c.reasonHolds))) << book.error().toStdString();
        EXPECT_TRUE(book.error().contains(QDir::toNativeSeparators(path()))) << book.error().toStdString();
    }
    // update is held to the same rules: a two-digit number is refused, and reopening shows the
    // first entry unchanged.
    BookEntry renamed = first;
    renamed.number = QStringLiteral("12");
    EXPECT_FALSE(book.update(renamed));

    StationBook again(path());
    ASSERT_TRUE(again.open());
    ASSERT_EQ(again.stations().size(), 1);
    EXPECT_EQ(again.stations().first(), first);
}

TEST_F(StationBookTest, ANewerFileIsRefusedAndLeftByteForByte)
{
    QDir().mkpath(QFileInfo(path()).absolutePath());
    // The file is built by hand with an extra column and user_version 7, above the version the
    // book writes.
    runSql(path(), {"CREATE TABLE stations (id INTEGER PRIMARY KEY, name TEXT, number TEXT, note TEXT, pin_hint TEXT)",
                    "INSERT INTO stations (name, number, note) VALUES ('Futura', '+393471234567', '')",
                    "PRAGMA user_version = 7"});
    const QByteArray before = contents(path());
    // The folder's file list is compared too, so any journal or side file left by the refused open
    // would show.
    const QStringList filesBefore = QDir(QFileInfo(path()).absolutePath()).entryList(QDir::Files);

    StationBook book(path());
    EXPECT_FALSE(book.open());
    EXPECT_FALSE(book.isOpen());
    EXPECT_TRUE(book.error().contains(QStringLiteral("versione più recente"))) << book.error().toStdString();
    EXPECT_TRUE(book.error().contains(QStringLiteral("versione 7")));
    EXPECT_TRUE(book.error().contains(QDir::toNativeSeparators(path())));
    BookEntry s = station("Nuova", "+393331112222");
    // After a refused open, adding fails as well.
    EXPECT_FALSE(book.add(s));

    EXPECT_EQ(contents(path()), before);
    EXPECT_EQ(QDir(QFileInfo(path()).absolutePath()).entryList(QDir::Files), filesBefore);
}

TEST_F(StationBookTest, AFileThatIsNoBookIsRefusedUntouched)
{
    const struct {
        const char* name;
        std::function<void(const QString&)> make;
        const char* reasonHolds;
    } cases[]{
        {"text file",
         [](const QString& p) {
             QFile f(p);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             // The text is repeated so the file is longer than an SQLite header. It is refused for
             // what it holds rather than for being short.
             f.write(QByteArray("not a database, just some text that is long enough to have a header\n").repeated(10));
         },
         "non riuscita"},
        {"another program's database", [](const QString& p) { runSql(p, {"CREATE TABLE altro (x INTEGER)"}); },
         "non è una rubrica"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case's file is removed first, so each case starts from its own contents.
        QFile::remove(path());
        QDir().mkpath(QFileInfo(path()).absolutePath());
        c.make(path());
        const QByteArray before = contents(path());
        StationBook book(path());
        EXPECT_FALSE(book.open());
        EXPECT_TRUE(book.error().contains(QString::fromUtf8(c.reasonHolds))) << book.error().toStdString();
        EXPECT_TRUE(book.error().contains(QDir::toNativeSeparators(path())));
        EXPECT_EQ(contents(path()), before);
    }
}

TEST_F(StationBookTest, SqlFailuresNameTheFileAndTheReason)
{
    StationBook book(path());
    ASSERT_TRUE(book.open());
    // A second connection drops the table behind the open book. The add then fails inside SQLite,
    // and the error must name the file, the action with the station's name, and SQLite's own
    // message, which mentions the table.
    runSql(path(), {"DROP TABLE stations"});
    BookEntry s = station("Monte Baldo", "+393471234567");
    EXPECT_FALSE(book.add(s));
    EXPECT_TRUE(book.error().contains(QDir::toNativeSeparators(path()))) << book.error().toStdString();
    EXPECT_TRUE(book.error().contains(QStringLiteral("aggiunta della stazione «Monte Baldo» non riuscita")))
        << book.error().toStdString();
    EXPECT_TRUE(book.error().contains(QStringLiteral("stations"))) << book.error().toStdString();

    // A folder where the file should be.
    const QString blocked = folder_.filePath(QStringLiteral("cartella.sqlite"));
    // A directory stands at the book's path, so open must fail instead of creating the file.
    QDir().mkpath(blocked);
    StationBook other(blocked);
    EXPECT_FALSE(other.open());
    EXPECT_TRUE(other.error().contains(QStringLiteral("cartella"))) << other.error().toStdString();
}

TEST_F(StationBookTest, TwoBooksOpenAtOnceKeepTheirOwnFiles)
{
    StationBook a(folder_.filePath(QStringLiteral("a.sqlite")));
    StationBook b(folder_.filePath(QStringLiteral("b.sqlite")));
    ASSERT_TRUE(a.open());
    ASSERT_TRUE(b.open());
    BookEntry sa = station("Alfa", "+393471234567");
    BookEntry sb = station("Beta", "+393331112222");
    ASSERT_TRUE(a.add(sa));
    ASSERT_TRUE(b.add(sb));
    // Reopening a.sqlite shows that b's add did not land in a's file.
    StationBook a2(folder_.filePath(QStringLiteral("a.sqlite")));
    ASSERT_TRUE(a2.open());
    ASSERT_EQ(a2.stations().size(), 1);
    EXPECT_EQ(a2.stations().first().name, QStringLiteral("Alfa"));
}

// Names that fool the eye are refused: a reversed number, two entries that
// look alike, a name over two rows, one wider than any window.
TEST_F(StationBookTest, NamesThatFoolTheEyeAreRefused)
{
    StationBook book(path());
    ASSERT_TRUE(book.open()) << book.error().toStdString();
    // The é here is the single precomposed character, which the look-alike cases below are
    // measured against.
    BookEntry first = station("Caf\u00e9 Alto", "+393471234567");
    ASSERT_TRUE(book.add(first)) << book.error().toStdString();
    struct Case {
        const char* what;
        QString name;
        const char* reasonHolds;
    };
    // The cases are: a direction override, an isolate pair and a zero-width space, refused as
    // invisible; a newline, refused as a control character; 10000 letters, over the 60 allowed;
    // and three spellings of "Café Alto": e plus a combining accent (equal under NFC), upper case,
    // and a full-width C (folded under NFKC).
    const Case cases[] = {
        {"a direction override", QStringLiteral("Monte \u202E1234"), "invisibile"},
        {"an isolate", QStringLiteral("Monte \u2066Rosa\u2069"), "invisibile"},
        {"a zero-width space", QStringLiteral("Monte\u200BRosa"), "invisibile"},
        {"a line break", QStringLiteral("Monte\nRosa"), "controllo"},
        {"too long", QString(10000, QLatin1Char('x')), "al massimo 60"},
        {"the same, composed otherwise", QStringLiteral("Cafe\u0301 Alto"), "c'è già"},
        {"the same, another case", QStringLiteral("CAF\u00c9 ALTO"), "c'è già"},
        {"the same, full-width letters", QStringLiteral("\uff23af\u00e9 Alto"), "c'è già"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case uses a number not yet in the book, so only the name can be the reason for
        // refusal.
        BookEntry other{0, c.name, QStringLiteral("+393470000000"), {}};
        EXPECT_FALSE(book.add(other));
        EXPECT_TRUE(book.error().contains(QString::fromUtf8(c.reasonHolds))) << book.error().toStdString();
    }
    EXPECT_EQ(book.stations().size(), 1);
    // The refusals left just one row. This add shows that "Monte Rosa" and the number used in the
    // cases are accepted.
    BookEntry fine = station("Monte Rosa", "+393470000000");
    EXPECT_TRUE(book.add(fine)) << book.error().toStdString();
}

// A book another program holds in an exclusive transaction: opening and
// adding never hold the caller more than a tenth of a second, say so in
// Italian, and work once the other lets go. (The file is in WAL mode:
// reading goes on while another writes, so the book opens; adding waits.)
TEST_F(StationBookTest, ALockedBookNeverStallsAndWorksOnceReleased)
{
    {
        // The book is made and closed first, so the file already holds its table when the other
        // connection locks it.
        StationBook made(path());
        ASSERT_TRUE(made.open()) << made.error().toStdString();
    }
    const QString other = QStringLiteral("altro-programma");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), other);
        db.setDatabaseName(path());
        ASSERT_TRUE(db.open());
        QSqlQuery lock(db);
        ASSERT_TRUE(lock.exec(QStringLiteral("BEGIN EXCLUSIVE")));
        // The insert gives the exclusive transaction a pending change, which ROLLBACK discards
        // later.
        ASSERT_TRUE(lock.exec(QStringLiteral("INSERT INTO stations (name, number, note) VALUES ('X', '+393471111111', '')")));

        StationBook book(path());
        QElapsedTimer held;
        held.start();
        EXPECT_TRUE(book.open()) << book.error().toStdString();
        // Opening must return within 100 ms even while the other connection holds the write lock.
        EXPECT_LT(held.elapsed(), 100);
        BookEntry s = station("Monte Baldo", "+393471234567");
        held.restart();
        EXPECT_FALSE(book.add(s));
        EXPECT_LT(held.elapsed(), 100);
        EXPECT_TRUE(book.error().contains(QStringLiteral("bloccato"))) << book.error().toStdString();
        // The error must explain the lock in Italian and not pass on SQLite's raw English message.
        EXPECT_FALSE(book.error().contains(QStringLiteral("database is locked"))) << book.error().toStdString();

        // Rolling back frees the lock and drops row X, so the retried add below runs on an
        // unlocked file.
        ASSERT_TRUE(lock.exec(QStringLiteral("ROLLBACK")));
        // Released: the next action opens it and works.
        EXPECT_TRUE(book.add(s)) << book.error().toStdString();
        EXPECT_TRUE(book.isOpen());
    }
    QSqlDatabase::removeDatabase(other);
}

// A book first made where nothing more can be written (a full disk, here a
// file size limit of nothing) leaves no empty file behind, and is made at the
// next try once there is room.
TEST_F(StationBookTest, ABookThatCannotBeMadeLeavesNoFileAndIsMadeLater)
{
    StationBook book(path());
    // The file size limit and the SIGXFSZ handler are both saved so they can be put back.
    rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going past RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default. Ignoring it makes
    // the write fail with an error instead.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit none = saved;
    none.rlim_cur = 0;
    // Only the soft limit is lowered, so the saved limit can be restored without privilege.
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &none), 0);
    const bool opened = book.open();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(opened);
    EXPECT_FALSE(book.error().isEmpty());
    EXPECT_FALSE(QFile::exists(path())) << "an empty file was left";
    BookEntry s = station("Monte Baldo", "+393471234567");
    // The same object is used after its failed open: add is expected to make the book itself once
    // there is room.
    EXPECT_TRUE(book.add(s)) << book.error().toStdString();
}

} // namespace
