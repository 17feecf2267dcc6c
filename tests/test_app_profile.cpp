// BookEntry profiles: save, load (all or nothing) and the PDF summary.

#include "ProfileFixture.h"

#include "WindowParts.h"
#include "app/Console.h"
#include "app/frmTerminal.h"
#include "dialogs/ProfileStationDialog.h"
#include "dialogs/ProfileSummary.h"
#include "profile/StationProfile.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// A failed open is recorded but not fatal. The caller then gets an empty array and its own checks
// fail too.
QByteArray readAll(const QString& fileName)
{
    QFile file(fileName);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << fileName.toStdString();
    return file.readAll();
}

// A failed ASSERT here returns from this helper only, and the test goes on with the file
// unwritten.
void writeFile(const QString& fileName, const QByteArray& bytes)
{
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Every secret field is set to this value, so the saved profile, the PDF and its text can be
// searched for it.
const QString kPassword = QStringLiteral("Zq7-segretissima");

// A value for `field` unlike its value at start: every text its own, within
// the field's length, with a quote, a backslash and an accented letter where
// there is room for them.
QString otherValue(const ProfilePanel& panel, const ProfileField& field, const QString& now, int n)
{
    // A plain check box flips between 1 and 0. Among option buttons, only the last option field of
    // the whole panel gets 1 and every other option gets 0. On "internet", for example, Option7 is
    // chosen and Option1, Option2 and Option3 are not.
    if (field.kind == ProfileField::Kind::Flag) {
        if (!field.option)
            return now == QLatin1String("1") ? QStringLiteral("0") : QStringLiteral("1");
        // The last option of each group, none of which is chosen at start.
        const ProfileField* last = nullptr;
        for (const ProfileField& f : panel.fields)
            if (f.option)
                last = &f;
        return last->key == field.key ? QStringLiteral("1") : QStringLiteral("0");
    }
    // A field with a list takes the list's last entry, or its first entry when the last is already
    // shown.
    if (!field.allowed.isEmpty())
        return field.allowed.last() == now ? field.allowed.first() : field.allowed.last();
    // A bounded number is spread over 0..numberMax. For example, n = 3 with numberMax 255 gives (3
    // * 37 + 11) % 256 = 122.
    if (field.numberMax >= 0)
        return QString::number((n * 37 + 11) % (field.numberMax + 1));
    // A digits field gets one digit repeated. For example, n = 4 with two digits gives 4 * 7 % 10
    // = 8, so "88".
    if (field.digits > 0)
        return QString::number(n * 7 % 10).repeated(field.digits);
    // Free text mixes an accented letter, a quote and a backslash with n and the key, so escaping
    // is exercised on save and load. A field without a length gets room for 40. Below 4, only "è"
    // and the last digit of n are used, e.g. "è5" for n = 15. The text is then cut to the room.
    QString text = QStringLiteral("è\"\\ v%1 ").arg(n) + field.key;
    const int room = field.maxLength > 0 ? field.maxLength : 40;
    if (room < 4)
        text = QStringLiteral("è%1").arg(n % 10);
    return text.left(room);
}

} // namespace

TEST_F(ProfileFixture, SchemaListsEveryInputOfEveryPanel)
{
    const ProfileSchema& schema = actions->inputs().schema();
    QStringList panelsSeen;
    int inputs = 0;
    for (const ProfilePanel& panel : schema) {
        panelsSeen << panel.name;
        inputs += int(panel.fields.size());
    }
    EXPECT_EQ(panelsSeen, (QStringList{"impostazioni", "internet", "utenti", "sdcard", "messag", "pagina_web",
                                       "allarmi", "webcam", "setting"}));
    // Every check box, option button, combo and text box of the nine panels.
    int widgets = 0;
    for (const QString& name : panelsSeen) {
        QWidget* panel = panels->panel(name);
        // Children of a combo box are skipped, so an editable combo's own line edit is not counted
        // as a second input.
        for (QWidget* w : panel->findChildren<QWidget*>())
            if (!qobject_cast<QComboBox*>(w->parentWidget())
                && (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w) || qobject_cast<QComboBox*>(w)
                    || qobject_cast<QLineEdit*>(w)))
                ++widgets;
    }
    EXPECT_EQ(inputs, widgets);
    // The nine panel lists of the next test add up to 10 + 13 + 6 + 2 + 8 + 4 + 8 + 3 + 9 = 63.
    EXPECT_EQ(inputs, 63);
}

TEST_F(ProfileFixture, EachPanelsInputsInTableOrder)
{
    // The maps are compared panel by panel. The order of the panels themselves is checked by the
    // previous test, since QMap sorts its keys.
    const QMap<QString, QStringList> expected = {
        {"impostazioni", {"Option4", "Option5", "Option6", "Check5", "Text9", "Check13", "Check12", "Check9",
                          "Check8", "Check10"}},
        {"internet", {"Text1_4", "Text1_1", "Text1_2", "Text1_3", "Text4_1", "Text2_1", "Text3_1", "Text5_1",
                      "Text7_1", "Option1", "Option2", "Option3", "Option7"}},
        {"utenti", {"Text11_1", "Option11_1", "Option12_1", "Option13_1", "Option14_1", "Text12"}},
        {"sdcard", {"Text8", "Check16"}},
        {"messag", {"Check2", "Check1", "Check19", "Check3", "Check4", "Check15", "Check18", "Check17"}},
        {"pagina_web", {"Combo2", "Combo3", "Combo4", "Combo5"}},
        {"allarmi", {"soglia1", "soglia2", "Check6", "Check7", "Check11", "Check14", "orario_0", "orario_1"}},
        {"webcam", {"Combo6", "Combo1", "Combo7"}},
        {"setting", {"Combo8", "Combo9", "Combo10", "Text6", "Option8", "Option9", "Option15", "Option19",
                     "Option18"}},
    };
    QMap<QString, QStringList> listed;
    for (const ProfilePanel& panel : actions->inputs().schema())
        for (const ProfileField& field : panel.fields)
            listed[panel.name] << field.key;
    EXPECT_EQ(listed, expected);
}

TEST_F(ProfileFixture, RoundTripRestoresEveryInputAndNeverWritesThePassword)
{
    // Every input set to a value other than its start value.
    QMap<QString, QString> set;
    // Incremented before each use, so the first field gets n = 1 and no two fields share an n.
    int n = 0;
    for (const ProfilePanel& panel : actions->inputs().schema()) {
        for (const ProfileField& field : panel.fields) {
            QWidget* w = input(panel.name, field.key);
            ASSERT_NE(w, nullptr) << field.key.toStdString();
            // The secret field gets kPassword instead of a value from otherValue.
            const QString value = field.secret ? kPassword : otherValue(panel, field, PanelInputs::valueOf(w), ++n);
            set.insert(panel.name + QLatin1Char('/') + field.key, value);
        }
    }
    QList<StationProfile::Value> values;
    // Keys are "panel/key", and sections 0 and 1 split them back into panel and field.
    for (auto it = set.cbegin(); it != set.cend(); ++it)
        values.append({it.key().section('/', 0, 0), it.key().section('/', 1), it.value()});
    actions->inputs().apply(values);
    const QMap<QString, QString> before = snapshot();
    // The widgets must show exactly what was applied, so a widget that refuses or alters a value
    // fails here, before anything is saved.
    ASSERT_EQ(before, set);
    // No value is empty, so a load into a fresh window cannot pass by leaving an empty field
    // alone.
    for (auto it = set.cbegin(); it != set.cend(); ++it)
        ASSERT_NE(it.value(), QString()) << it.key().toStdString();

    ASSERT_TRUE(actions->save());
    const QByteArray file = readAll(asker.fileName);
    if (const QString shots = qEnvironmentVariable("PROFILE_SHOTS_DIR"); !shots.isEmpty())
        QFile::copy(asker.fileName, shots + QStringLiteral("/round-trip.zarno"));
    // The password's bytes are absent. A line naming Text3_1 states that it was left out on
    // purpose.
    EXPECT_FALSE(file.contains(kPassword.toUtf8()));
    EXPECT_TRUE(file.contains("Text3_1 (Password server o php file): non salvata di proposito"));
    EXPECT_TRUE(file.contains("formato = 1.0"));
    EXPECT_TRUE(file.contains("stazione = \"Rifugio Monte Alto\""));
    // Quotes inside the note are written as backslash escapes.
    EXPECT_TRUE(file.contains("nota = \"Palo nord, \\\"vecchia\\\" centralina\""));

    // The snapshot taken right after rebuild() holds the value the password field must still have
    // once the file is loaded, since the file carries no password.
    rebuild();
    const QMap<QString, QString> fresh = snapshot();
    ASSERT_TRUE(actions->load()) << prompts.boxes.last().text.toStdString();

    const QMap<QString, QString> after = snapshot();
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (it.key() == QLatin1String("internet/Text3_1"))
            EXPECT_EQ(after.value(it.key()), fresh.value(it.key())) << "the password stays as it was";
        else
            EXPECT_EQ(after.value(it.key()), it.value()) << it.key().toStdString();
    }
    if (const QString shots = qEnvironmentVariable("PROFILE_SHOTS_DIR"); !shots.isEmpty()) {
        panels->ShowPanel(QStringLiteral("setting"));
        window.grab().save(shots + QStringLiteral("/marks.png"));
    }
    // Every panel changed, and each is marked.
    EXPECT_EQ(actions->changedPanels().size(), 9);
    for (const QString& name : actions->changedPanels())
        EXPECT_TRUE(panels->panel(name)->property("profileChanged").toBool()) << name.toStdString();
    // The last box is informational and says no command was sent, and the sink confirms that
    // nothing went out.
    EXPECT_EQ(prompts.boxes.last().kind, QStringLiteral("information"));
    EXPECT_TRUE(prompts.boxes.last().text.contains(QStringLiteral("Non è stato inviato nessun comando")));
    EXPECT_TRUE(sink.sent.empty());
}

TEST_F(ProfileFixture, LoadingTheSameValuesChangesNothingAndMarksNoPanel)
{
    ASSERT_TRUE(actions->save());
    ASSERT_TRUE(actions->load());
    EXPECT_TRUE(actions->changedPanels().isEmpty());
    EXPECT_FALSE(panels->panel(QStringLiteral("impostazioni"))->property("profileChanged").toBool());
}

TEST_F(ProfileFixture, OptionGroupCanBeLeftWithNoneChosen)
{
    ASSERT_TRUE(actions->save()); // nothing chosen in "utenti" at start
    qobject_cast<QRadioButton*>(input("utenti", "Option13_1"))->click();
    ASSERT_TRUE(actions->load());
    // Loading a file saved with no option chosen unchecks Option13_1 as well, so a group can end
    // with none chosen. Only "utenti" counts as changed.
    for (const char* key : {"Option11_1", "Option12_1", "Option13_1", "Option14_1"})
        EXPECT_FALSE(qobject_cast<QRadioButton*>(input("utenti", key))->isChecked()) << key;
    EXPECT_EQ(actions->changedPanels(), QStringList{"utenti"});
}

// A file the load must refuse: a case name for the test, the file's bytes, and a part of the
// warning text.
struct RefusedFile {
    const char* name;
    QByteArray content;
    const char* reason; // part of the message
};

class RefusedFiles : public ProfileFixture, public ::testing::WithParamInterface<RefusedFile> {};

// For each refused file, the load returns false with one warning box. The box names the file in
// quotes, gives the reason and says no field changed. The unchanged snapshot shows that the good
// keys before the fault were not applied either.
TEST_P(RefusedFiles, OneMessageAndNoInputChanged)
{
    const RefusedFile& c = GetParam();
    writeFile(asker.fileName, c.content);
    const QMap<QString, QString> before = snapshot();

    EXPECT_FALSE(actions->load());

    ASSERT_EQ(prompts.boxes.size(), 1);
    const QString text = prompts.boxes.first().text;
    EXPECT_EQ(prompts.boxes.first().kind, QStringLiteral("warning"));
    EXPECT_TRUE(text.contains(QStringLiteral("\"") + asker.fileName + QStringLiteral("\""))) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8(c.reason))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("nessun campo è cambiato"))) << text.toStdString();
    // A box of readable size, whatever the file holds.
    EXPECT_LT(text.size(), 3000);
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(actions->changedPanels().isEmpty());
    EXPECT_TRUE(sink.sent.empty());
}

// Each broken file also carries good values before the fault: none of them may land.
const QByteArray kGoodStart = "[profilo]\nformato = 1.0\n[impostazioni]\nText9 = \"987\"\nCheck5 = 1\n";

INSTANTIATE_TEST_SUITE_P(
    Profile, RefusedFiles,
    ::testing::Values(
        RefusedFile{"empty", QByteArray(), "il file è vuoto"},
        RefusedFile{"blank", QByteArray("\n  \r\n"), "il file è vuoto"},
        RefusedFile{"binary", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "dati binari"},
        RefusedFile{"latin1", QByteArray("[profilo]\nformato = 1.0\nnota = \"caff\xE8\"\n"), "UTF-8"},
        RefusedFile{"format99", QByteArray("[profilo]\nformato = 99\n[impostazioni]\nText9 = \"987\"\n"),
                    "riga 2, chiave \"formato\": il formato 99 è più recente"},
        RefusedFile{"noFormat", QByteArray("[impostazioni]\nText9 = \"987\"\n"), "manca la voce \"formato\""},
        RefusedFile{"badFormat", QByteArray("[profilo]\nformato = uno\n"), "formato \"uno\" sconosciuto"},
        RefusedFile{"comboOutsideCharset", kGoodStart + "[webcam]\nCombo6 = \"640x480 \xE2\x9C\x93\"\n",
                    "riga 7, chiave \"Combo6\" (Risoluzione webcam): il testo contiene il carattere"},
        RefusedFile{"textTooLong", kGoodStart + "[setting]\nText6 = \"123\"\n",
                    "riga 7, chiave \"Text6\" (Valore QNH-QFE): il testo \"123\" ha 3 caratteri, ma il campo ne "
                    "contiene al massimo 2"},
        RefusedFile{"numberWithLetters", kGoodStart + "[internet]\nText1_4 = \"19a\"\n",
                    "riga 7, chiave \"Text1_4\" (Numero IP del server, primo numero): il valore \"19a\" non è "
                    "ammesso: serve un numero intero da 0 a 255"},
        RefusedFile{"hourOutOfRange", kGoodStart + "[pagina_web]\nCombo3 = \"300\"\n", "da 0 a 207"},
        RefusedFile{"flagNotZeroOrOne", kGoodStart + "[allarmi]\nCheck6 = si\n", "vale 1 (scelta) o 0"},
        RefusedFile{"twoOptions", kGoodStart + "Option4 = 1\nOption5 = 1\n",
                    "riga 7, chiave \"Option5\": nel gruppo \"unità di misura\" è già scelta l'opzione Option4"},
        RefusedFile{"unknownKeySameFormat", kGoodStart + "Combo99 = \"x\"\n",
                    "riga 6, chiave \"Combo99\" in [impostazioni]: nessun campo del pannello ha questo nome"},
        RefusedFile{"repeatedKey", kGoodStart + "Text9 = \"111\"\n", "riga 6, chiave \"Text9\": chiave ripetuta"},
        RefusedFile{"openQuote", kGoodStart + "Text9 = \"12\n", "riga 6, chiave \"Text9\": testo tra virgolette"},
        RefusedFile{"webcamResolutionOutsideItsList", kGoodStart + "[webcam]\nCombo6 = \"800x600\"\n",
                    "riga 7, chiave \"Combo6\" (Risoluzione webcam): il valore \"800x600\" non è ammesso: i valori "
                    "possibili sono \"OFF\", \"640x480\", \"1280x960\""},
        RefusedFile{"anemometerOutsideItsList", kGoodStart + "[setting]\nCombo8 = \"Vaisala\"\n",
                    "riga 7, chiave \"Combo8\" (Tipo anemometro): il valore \"Vaisala\" non è ammesso: i valori "
                    "possibili sono \"Peet Bross\", \"La Crosse\", \"Davis\", \"Seriale\""},
        RefusedFile{"phpLocationInOtherCase", kGoodStart + "[setting]\nCombo10 = \"file php in root\"\n",
                    "chiave \"Combo10\" (Posizione file php nel server web): il valore \"file php in root\" non è "
                    "ammesso"},
        RefusedFile{"stationWithTerminalControls",
                    "[profilo]\nformato = 1.0\nstazione = \"Vetta\x1b[31m\x07\x08\x7f\"\n[impostazioni]\nText9 = \"987\"\n",
                    "riga 3, chiave \"stazione\" (nome della stazione): il testo contiene un carattere di controllo "
                    "(codice 27)"},
        RefusedFile{"stationOf250000Characters",
                    "[profilo]\nformato = 1.0\nstazione = \"" + QByteArray(250000, 'S') + "\"\n[impostazioni]\nCheck5 = 1\n",
                    "(250000 caratteri)\" ha 250000 caratteri, ma il campo ne contiene al massimo 200"},
        RefusedFile{"noteTooLong", kGoodStart + "[profilo]\n" + "nota = \"" + QByteArray(201, 'n') + "\"\n",
                    "chiave \"nota\" (nota): il testo"}),
    [](const ::testing::TestParamInfo<RefusedFile>& p) { return std::string(p.param.name); });

TEST_F(ProfileFixture, NewerMinorFormatSkipsUnknownKeysAndSaysWhichInTheSameMessage)
{
    writeFile(asker.fileName, "[profilo]\nformato = 1.7\ncolore = \"blu\"\n[webcam]\nCombo1 = \"x9\"\n"
                              "Combo99 = \"nuovo\"\n[meteo2]\nSensore = 1\n");
    ASSERT_TRUE(actions->load());
    ASSERT_EQ(prompts.boxes.size(), 1);
    const QString text = prompts.boxes.first().text;
    EXPECT_TRUE(text.contains(QStringLiteral("riga 3, chiave \"colore\""))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("riga 6, chiave \"Combo99\""))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("riga 8, chiave \"Sensore\" in [meteo2]"))) << text.toStdString();
    EXPECT_EQ(qobject_cast<QComboBox*>(input("webcam", "Combo1"))->currentText(), QStringLiteral("x9"));
    EXPECT_EQ(actions->changedPanels(), QStringList{"webcam"});
}

// Text9 is absent from the file, so its typed 555 survives while Check5 from the file is applied.
TEST_F(ProfileFixture, AKeyLeftOutOfTheFileLeavesItsInputAlone)
{
    qobject_cast<QLineEdit*>(input("impostazioni", "Text9"))->setText(QStringLiteral("555"));
    writeFile(asker.fileName, "[profilo]\nformato = 1.0\n[impostazioni]\nCheck5 = 1\n");
    ASSERT_TRUE(actions->load());
    EXPECT_EQ(qobject_cast<QLineEdit*>(input("impostazioni", "Text9"))->text(), QStringLiteral("555"));
    EXPECT_TRUE(qobject_cast<QCheckBox*>(input("impostazioni", "Check5"))->isChecked());
}

// The load still succeeds, but the password field keeps its value and the box says the password is
// not loaded.
TEST_F(ProfileFixture, APasswordWrittenIntoAFileByHandIsNotLoaded)
{
    writeFile(asker.fileName, "[profilo]\nformato = 1.0\n[internet]\nText3_1 = \"rubata\"\n");
    const QString before = PanelInputs::valueOf(input("internet", "Text3_1"));
    ASSERT_TRUE(actions->load());
    EXPECT_EQ(PanelInputs::valueOf(input("internet", "Text3_1")), before);
    EXPECT_TRUE(prompts.boxes.last().text.contains(QStringLiteral("la password non si carica")));
}

// "x1" is not a number an address field can hold. The save is refused before any file is made,
// with one box naming the field's label and key.
TEST_F(ProfileFixture, InputsAProfileCannotHoldAreNotSaved)
{
    qobject_cast<QLineEdit*>(input("internet", "Text1_2"))->setText(QStringLiteral("x1"));
    EXPECT_FALSE(actions->save());
    EXPECT_FALSE(QFile::exists(asker.fileName));
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_TRUE(prompts.boxes.first().text.contains(QStringLiteral("Numero IP del server, terzo numero (Text1_2)")));
}

TEST_F(ProfileFixture, MissingFileIsRefusedWithItsName)
{
    // A name in the test folder that does not exist.
    asker.fileName = dir.filePath(QStringLiteral("manca.zarno"));
    EXPECT_FALSE(actions->load());
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_TRUE(prompts.boxes.first().text.contains(QStringLiteral("manca.zarno")));
    EXPECT_TRUE(prompts.boxes.first().text.contains(QStringLiteral("Impossibile leggere il file")));
}

TEST_F(ProfileFixture, PdfSummaryIsWrittenWithAtLeastOnePage)
{
    // The password is typed so the checks below can show that it stays out of the PDF and its
    // text.
    qobject_cast<QLineEdit*>(input("internet", "Text3_1"))->setText(kPassword);
    ASSERT_TRUE(actions->exportPdf()) << prompts.boxes.last().text.toStdString();
    const QByteArray pdf = readAll(asker.pdfName);
    ASSERT_TRUE(pdf.startsWith("%PDF-1.")) << pdf.left(16).toStdString();
    EXPECT_TRUE(pdf.trimmed().endsWith("%%EOF"));
    // Page objects are counted as "/Type /Page" followed by a newline, a space or a slash, which
    // leaves out the "/Type /Pages" of the page tree.
    const qsizetype pages = pdf.count("/Type /Page\n") + pdf.count("/Type /Page ") + pdf.count("/Type /Page/");
    EXPECT_GE(pages, 1);
    EXPECT_LE(pages, 2);
    EXPECT_FALSE(pdf.contains(kPassword.toUtf8()));

    // The same pages painted on images: one or two of them. PROFILE_SHOTS_DIR
    // keeps them for a look.
    QImage image(1240, 1754, QImage::Format_RGB32); // A4 at 150 dots per inch
    // 150 dots per inch is 150 / 0.0254 ≈ 5906 dots per metre, matching the 1240 by 1754 pixels of
    // an A4 page.
    image.setDotsPerMeterX(5906);
    image.setDotsPerMeterY(5906);
    image.fill(Qt::white);
    const QString shots = qEnvironmentVariable("PROFILE_SHOTS_DIR");
    int saved = 0;
    // Saves the current page only when PROFILE_SHOTS_DIR is set, numbering the files from 1.
    auto keep = [&] {
        if (!shots.isEmpty())
            image.save(shots + QStringLiteral("/summary-%1.png").arg(++saved));
    };
    int painted = 0;
    {
        // The painter lives in its own block, so it is destroyed and ends its painting before the
        // last page is kept.
        QPainter painter(&image);
        StationProfile profile;
        profile.header = {"1.0", "6.4", "2026-12-13 10:30", "Rifugio Monte Alto", "Palo nord"};
        profile.values = actions->inputs().read();
        // The callback given to paint keeps the page just drawn and clears the image for the next
        // one. The returned count is held to the same one or two pages as the PDF.
        painted = ProfileSummary::paint(painter, image, [&] { keep(); image.fill(Qt::white); }, profile,
                                      actions->inputs().schema());
    }
    keep();
    EXPECT_GE(painted, 1);
    EXPECT_LE(painted, 2);

    // Where poppler's tools are installed, read the text back as well.
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    // Without pdftotext the text checks are skipped, and the test rests on the checks above.
    if (pdftotext.isEmpty())
        return;
    QProcess process;
    // "-" sends the extracted text to standard output, which is read back below.
    process.start(pdftotext, {asker.pdfName, QStringLiteral("-")});
    ASSERT_TRUE(process.waitForFinished(10000));
    const QString text = QString::fromUtf8(process.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QStringLiteral("Rifugio Monte Alto")));
    EXPECT_TRUE(text.contains(QStringLiteral("Impostazioni di servizio")));
    EXPECT_FALSE(text.contains(kPassword));
}

TEST(ProfileMenuTest, ProfiloComesAfterTheDesignsMenusAndBeforeInfo)
{
    ScriptedPrompts prompts;
    Console console(prompts);
    frmTerminal window(console);
    QStringList titles;
    for (QAction* action : window.menuBar()->actions())
        titles << action->text();
    const qsizetype profile = titles.indexOf(QStringLiteral("&Profilo"));
    ASSERT_GE(profile, 0) << titles.join(',').toStdString();
    // Settaggio opens the bar, CommPort comes somewhere before Profilo, and Info closes the bar.
    EXPECT_EQ(titles.first(), QStringLiteral("&Settaggio"));
    EXPECT_LT(titles.indexOf(QStringLiteral("&CommPort")), profile);
    EXPECT_EQ(titles.last(), QStringLiteral("&Info"));
    // The remote by SMS stands between them.
    EXPECT_EQ(titles.indexOf(QStringLiteral("S&MS")), profile + 1);
    EXPECT_EQ(titles.indexOf(QStringLiteral("&Info")), profile + 2);
    // Registro is optional, but when present it must come before Profilo.
    if (titles.contains(QStringLiteral("&Registro"))) {
        EXPECT_LT(titles.indexOf(QStringLiteral("&Registro")), profile);
    }

    auto* menu = window.findChild<QMenu*>(QStringLiteral("mnuProfile"));
    ASSERT_NE(menu, nullptr);
    QStringList entries;
    // Separators are skipped, so only the six entries are compared, in order.
    for (QAction* action : menu->actions())
        if (!action->isSeparator())
            entries << action->text();
    EXPECT_EQ(entries, (QStringList{"&Salva profilo...", "&Carica profilo...", "&Invia profilo...",
                                    "C&onfronta con un profilo...", "&Esporta riepilogo PDF...",
                                    "Registro &condiviso..."}));
}

TEST(ProfileStationDialogTest, EnterConfirmsAndEscapeCloses)
{
    ProfileStationDialog dialog(QStringLiteral("Vetta"), QString());
    dialog.show();
    auto* note = dialog.findChild<QLineEdit*>(QStringLiteral("nota"));
    ASSERT_NE(note, nullptr);
    note->setText(QStringLiteral("anemometro nuovo"));
    // Enter sent to the note field, not to the dialog, still accepts it and keeps both texts.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(note, &enter);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.station(), QStringLiteral("Vetta"));
    EXPECT_EQ(dialog.note(), QStringLiteral("anemometro nuovo"));

    // Escape sent to a dialog built with empty texts rejects it.
    ProfileStationDialog other{QString(), QString()};
    other.show();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&other, &escape);
    EXPECT_EQ(other.result(), QDialog::Rejected);
}

TEST_F(ProfileFixture, FreeTextInACombosOwnTextIsStillLoaded)
{
    // Its command reads the first two characters as the number itself: what
    // the operator may type, a file may hold.
    writeFile(asker.fileName, "[profilo]\nformato = 1.0\n[pagina_web]\nCombo5 = \"07 minuti\"\n");
    // Combo5 has no list of allowed values, so its free text loads as it stands.
    ASSERT_TRUE(actions->load()) << prompts.boxes.last().text.toStdString();
    EXPECT_EQ(PanelInputs::valueOf(input("pagina_web", "Combo5")), QStringLiteral("07 minuti"));
    // One whose command reads a single character would send another value.
    writeFile(asker.fileName, "[profilo]\nformato = 1.0\n[webcam]\nCombo7 = \"ogni 12 connessioni\"\n");
    // Combo7 has a list, so a text outside it refuses the whole load, and the combo keeps the text
    // it showed before.
    EXPECT_FALSE(actions->load());
    EXPECT_TRUE(prompts.boxes.last().text.contains(QStringLiteral("Combo7"))) << prompts.boxes.last().text.toStdString();
    EXPECT_EQ(PanelInputs::valueOf(input("webcam", "Combo7")), QStringLiteral("ogni 1 connessioni"));
}

TEST_F(ProfileFixture, ListsOfTheCombosWhoseCommandsKnowOnlyTheirEntries)
{
    // Only fields with a list of allowed values enter the map. QMap orders the keys as strings,
    // hence Combo10 before Combo2.
    QMap<QString, QStringList> lists;
    for (const ProfilePanel& panel : actions->inputs().schema())
        for (const ProfileField& field : panel.fields)
            if (!field.allowed.isEmpty())
                lists.insert(field.key, field.allowed);
    EXPECT_EQ(lists.keys(), (QStringList{"Combo10", "Combo2", "Combo6", "Combo7", "Combo8", "Combo9", "orario_0",
                                         "orario_1", "soglia1", "soglia2"}));
    EXPECT_EQ(lists.value("Combo6"), (QStringList{"OFF", "640x480", "1280x960"}));
    // The orario lists start with "00".
    EXPECT_EQ(lists.value("orario_0").first(), QStringLiteral("00"));
}

TEST_F(ProfileFixture, APipeIsRefusedWithoutWaitingAndNamed)
{
    asker.fileName = dir.filePath(QStringLiteral("pipe.zarno"));
    // A named pipe stands where the profile would be read from.
    ASSERT_EQ(::mkfifo(QFile::encodeName(asker.fileName).constData(), 0600), 0);
    // Should the load wait on the pipe, a writer frees it after a while.
    std::atomic<bool> done = false;
    // The watchdog checks every 100 ms, up to 50 times. After about 5 s it opens the pipe for
    // writing, which releases a load blocked opening it for reading, and records the failure. done
    // is atomic because both threads use it.
    std::thread watchdog([&] {
        for (int i = 0; i < 50 && !done; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (done)
            return;
        const int fd = ::open(QFile::encodeName(asker.fileName).constData(), O_WRONLY);
        if (fd >= 0)
            ::close(fd);
        ADD_FAILURE() << "the load waited on the pipe";
    });
    const QMap<QString, QString> before = snapshot();
    EXPECT_FALSE(actions->load());
    // done is set before the join, so the watchdog leaves at its next check instead of opening the
    // pipe.
    done = true;
    watchdog.join();
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_EQ(prompts.boxes.first().kind, QStringLiteral("warning"));
    // The whole box text is compared: the file name in quotes, the statement that no field
    // changed, and the reason that a named pipe is not a regular file.
    EXPECT_EQ(prompts.boxes.first().text,
              QStringLiteral("Il profilo \"%1\" non è stato caricato; nessun campo è cambiato.\nnon è un file di testo "
                             "ma una pipe con nome (FIFO): un profilo si carica solo da un file normale")
                  .arg(asker.fileName));
    EXPECT_EQ(snapshot(), before);
}

TEST_F(ProfileFixture, ALargeFileIsRefusedWithItsSize)
{
    QFile file(asker.fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Makes a file of 889 * 1024 = 910336 bytes, the size the box must end with.
    ASSERT_TRUE(file.resize(889 * 1024));
    file.close();
    EXPECT_FALSE(actions->load());
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_TRUE(prompts.boxes.first().text.endsWith(QStringLiteral("troppo grande per essere un profilo (910336 byte)")))
        << prompts.boxes.first().text.toStdString();
}

TEST_F(ProfileFixture, SavedProfileIsForItsOwnerOnlyWithUmask022)
{
    // Under umask 022 a new file is usually created as 0644, so an expected 0600 means the save
    // sets owner-only permissions itself. The old umask is put back before any assertion, so a
    // failure leaves it as it was.
    const mode_t before = ::umask(022);
    const bool saved = actions->save();
    ::umask(before);
    ASSERT_TRUE(saved) << prompts.boxes.last().text.toStdString();
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(asker.fileName).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(ProfileFixture, LoadedBoxQuotesALongStationNameInPart)
{
    // A station name of the largest length the header allows, 200 as the box reports. The box
    // quotes its first 40 characters, an ellipsis and the full length.
    const QByteArray station(StationProfile::kMaxHeaderLength, 'S');
    writeFile(asker.fileName, "[profilo]\nformato = 1.0\nstazione = \"" + station + "\"\n");
    ASSERT_TRUE(actions->load());
    const QString text = prompts.boxes.last().text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("Profilo \"") + QString(40, QLatin1Char('S'))
                                + QStringLiteral("… (200 caratteri)\" caricato")))
        << text.toStdString();
}

// The names offered for the profile and its PDF summary, from any station name.
TEST_F(ProfileFixture, OfferedFileNamesAreSafeWhateverTheStationIsCalled)
{
    // The name each station must lead to, without ".zarno" or ".pdf".
    const struct {
        QString station;
        QString base; // the name offered, less its ending
    } cases[] = {
        {QStringLiteral("Rifugio Monte Alto"), QStringLiteral("Rifugio Monte Alto")},
        {QStringLiteral("../../etc/passwd"), QStringLiteral("_.._etc_passwd")},
        {QStringLiteral("a\\b:c*d?e\"f<g>h|i"), QStringLiteral("a_b_c_d_e_f_g_h_i")},
        {QStringLiteral("Vetta\x1b[2J\a\b\x7f"), QStringLiteral("Vetta_[2J___")},
        {QStringLiteral("fdp.\u202Eexe"), QStringLiteral("fdp._exe")},
        {QStringLiteral(".nascosto"), QStringLiteral("nascosto")},
        {QStringLiteral("   "), QStringLiteral("stazione")},
        {QString(250000, QLatin1Char('S')), QString(60, QLatin1Char('S'))},
    };
    // "../../etc/passwd" has each slash turned into "_", giving ".._.._etc_passwd", then loses its
    // leading dots, giving "_.._etc_passwd". Each control character becomes "_", as in
    // "Vetta_[2J___". A blank name gives "stazione", and 250000 characters are cut to 60.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.station.left(40).toStdString());
        asker.station = c.station;
        asker.note.clear();
        asker.fileName.clear(); // the file dialog cancelled: only the offer counts
        asker.pdfName.clear();
        EXPECT_FALSE(actions->save());
        EXPECT_FALSE(actions->exportPdf());
        EXPECT_EQ(asker.saveSuggested, c.base + QStringLiteral(".zarno"));
        EXPECT_EQ(asker.pdfSuggested, c.base + QStringLiteral(".pdf"));
    }
    // A cancelled file dialog shows no box.
    EXPECT_TRUE(prompts.boxes.isEmpty());
}
