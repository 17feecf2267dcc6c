// The whole console against the controller simulator: the real window on the
// offscreen platform, centralina-sim on a pty as the controller, and a script
// of presses over every panel and every button, with typed inputs at the edges
// of their ranges. The simulator reads each command text on its own, from the
// controller's side: its decode log must say what each press meant, and its
// answers must reach the response pane.

#include "PtyPair.h"
#include "ScriptedPrompts.h"

#include "app/panels/Panels.h"
#include "WindowParts.h"
#include "app/Console.h"
#include "app/frmTerminal.h"
#include "serial/MSComm1.h"
#include "core/PortSettingsStore.h"
#include "widgets/ResponsePane.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "support/StoreEntries.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

namespace {

// Names of the nine panels whose push buttons are gathered at the end of the test, so that every
// one of them must have gone through click().
const char* const kPanels[] = {"setting", "sdcard",  "messag", "webcam",  "pagina_web",
                               "internet", "utenti", "allarmi", "impostazioni"};

// Each test gets its own simulator process, decode log, Console and window, with the port already
// open. seen_ counts the decode log lines already consumed, so each press checks only the lines
// that are new since the last one.
class EndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The temporary folder holds the simulator's decode log; without it the log path would
        // point nowhere.
        ASSERT_TRUE(dir_.isValid());
        // Taken before the simulator starts, so that the minute of its start is one of the
        // candidates for the first clock read.
        simStarted_ = QDateTime::currentDateTime();
        logPath_ = dir_.filePath(QStringLiteral("decoded.log"));
        // The simulator has to be built in the same folder as the test executable.
        sim_.setProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/centralina-sim"));
        sim_.setArguments({QStringLiteral("--log"), logPath_});
        sim_.start();
        ASSERT_TRUE(sim_.waitForStarted(5000)) << "centralina-sim not built next to the tests";
        // The simulator's first line of output names its pty device; waiting for it ensures
        // readLine has data to return.
        ASSERT_TRUE(sim_.waitForReadyRead(5000));
        const QString device = QString::fromLocal8Bit(sim_.readLine()).trimmed();
        ASSERT_TRUE(device.startsWith(QStringLiteral("/dev/pts/"))) << device.toStdString();

        // Done before the Console is built, so that the port opened by Command7 is the simulator's
        // pty.
        store_entries::mapCom1(device);

        // window_ holds a reference to *console_, so it is dropped before a new Console takes
        // console_'s place.
        window_.reset();
        console_ = std::make_unique<Console>(prompts_);
        window_ = std::make_unique<frmTerminal>(*console_);
        window_->show();
        // Command7 toggles the port, opening it here and closing it at the end of the test. Going
        // through click() also records it in pressed_.
        click("Command7");
        ASSERT_TRUE(console_->comm().PortOpen()) << console_->comm().errorDescription().toStdString();
    }

    void TearDown() override
    {
        // The window goes first, while the simulator is still running on the other end of the pty.
        window_.reset();
        if (sim_.state() != QProcess::NotRunning) {
            // terminate() asks the simulator to end; kill() is used only when it has not finished
            // within 3 s.
            sim_.terminate();
            if (!sim_.waitForFinished(3000)) {
                sim_.kill();
                sim_.waitForFinished(2000);
            }
        }
    }

    // Looks a widget up by object name anywhere under the window. A missing one is a non-fatal
    // failure and yields nullptr, so the callers skip their action and the test goes on.
    template <typename T = QWidget>
    T* find(const char* name)
    {
        T* widget = window_->findChild<T*>(QString::fromLatin1(name));
        if (!widget)
            ADD_FAILURE() << "no " << name;
        return widget;
    }

    // A name is recorded in pressed_ only when its button exists. click() runs the button's
    // clicked handlers before it returns.
    void click(const char* name)
    {
        if (auto* button = find<QAbstractButton>(name)) {
            pressed_.insert(name);
            button->click();
        }
    }

    // Shows a panel through its selector button.
    void showPanel(const char* selector, const char* panel)
    {
        click(selector);
        // isVisibleTo(window) asks whether the panel would show while the window is shown, so the
        // check does not depend on the offscreen platform mapping anything.
        EXPECT_TRUE(panelsOf(*window_).panel(QString::fromLatin1(panel))->isVisibleTo(window_.get())) << panel;
    }

    // Picks a list entry of a combo, as from its drop-down list.
    void choose(const char* combo, const char* entry)
    {
        if (auto* box = find<QComboBox>(combo)) {
            // Exact match, so "0 m/s" cannot pick an entry such as "10 m/s".
            const int index = box->findText(QString::fromUtf8(entry), Qt::MatchExactly);
            // An ASSERT inside a helper only leaves the helper; the test carries on with the combo
            // unchanged.
            ASSERT_GE(index, 0) << combo << " has no entry " << entry;
            box->setCurrentIndex(index);
        }
    }

    // Empties a text box or a combo's text field and types `text` key by key.
    void typeInto(const char* name, const QString& text)
    {
        // A combo is reached through its line edit, which exists only when the combo is editable;
        // otherwise edit stays null and the assert fails.
        QWidget* target = find(name);
        QLineEdit* edit = qobject_cast<QLineEdit*>(target);
        if (auto* box = qobject_cast<QComboBox*>(target))
            edit = box->lineEdit();
        ASSERT_NE(edit, nullptr) << name;
        edit->setFocus();
        edit->clear();
        // Real key events pass through the widget's validator and length limit, so the check that
        // follows catches any key the field refused.
        QTest::keyClicks(edit, text);
        ASSERT_EQ(edit->text(), text) << name;
    }

    void tick(const char* name, bool on)
    {
        // Clicks only when the state has to change, so asking for the current state emits no
        // toggle. Ticks are not recorded in pressed_.
        if (auto* box = find<QCheckBox>(name); box && box->isChecked() != on)
            box->click();
    }

    void select(const char* name)
    {
        // Radio clicks are not recorded in pressed_ either; only push buttons are checked at the
        // end.
        if (auto* option = find<QRadioButton>(name))
            option->click();
    }

    // Gives a combo's current text, a line edit's text, or an empty string for any other widget.
    QString textOf(const char* name)
    {
        QWidget* target = find(name);
        if (auto* box = qobject_cast<QComboBox*>(target))
            return box->currentText();
        auto* edit = qobject_cast<QLineEdit*>(target);
        return edit ? edit->text() : QString();
    }

    QStringList logLines() const
    {
        // The whole file is read again on each call; a missing file reads as no lines.
        QFile file(logPath_);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList lines = QString::fromLatin1(file.readAll()).split(QLatin1Char('\n'));
        // A log ending in a newline splits into one empty last piece, which is dropped so the
        // count matches the logged lines.
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }

    // Presses `button`, waits until the simulator has logged `count` more
    // lines and the last of its answers stands at the end of the response
    // pane, and gives back those lines.
    QStringList pressFor(const char* button, int count)
    {
        click(button);
        // The wait is for at least count new lines; if more arrive, fresh holds them all and
        // press's equality check shows the extra ones.
        const int want = seen_ + count;
        const bool logged = waitUntil([&] { return logLines().size() >= want; }, 5000);
        const QStringList lines = logLines();
        const QStringList fresh = lines.mid(seen_);
        // The next press starts after every line read here, including any extra ones.
        seen_ = int(lines.size());
        EXPECT_TRUE(logged) << button << ": " << fresh.join(QLatin1Char('|')).toStdString();
        // The pane must end with exactly the fresh lines, each closed by CRLF: "A" and "B" give
        // "A\r\nB\r\n". An answer that reached the log but not the pane fails here.
        const QString answers = fresh.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
        EXPECT_TRUE(waitUntil([&] { return paneOf(*window_).modelText().endsWith(answers); }, 5000))
            << button << ": the pane ends with "
            << paneOf(*window_).modelText().right(answers.size() + 40).toStdString();
        return fresh;
    }

    // Presses `button` and expects the simulator to log exactly `expected`.
    void press(const char* button, const QStringList& expected)
    {
        // The count is the number of lines expected, and the lines must match in content and
        // order.
        EXPECT_EQ(pressFor(button, int(expected.size())), expected) << "after pressing " << button;
    }
    void press(const char* button, const char* expected) { press(button, QStringList{QString::fromUtf8(expected)}); }

    // Presses a button that has no command: nothing goes on the line. The
    // next press proves it, its text arriving alone.
    void pressWithoutCommand(const char* button) { click(button); }

    // Declared first, so it is destroyed last: the folder outlives sim_, the process writing the
    // log inside it.
    QTemporaryDir dir_;
    QString logPath_;
    QDateTime simStarted_;
    // Destroyed after window_ and console_, so the simulator is still there while the console goes
    // away.
    QProcess sim_;
    // Passed to the Console by reference, so it is declared before console_ and outlives it. It
    // records every message box the console shows.
    ScriptedPrompts prompts_;
    std::unique_ptr<Console> console_;
    // Declared after console_, so it is destroyed before the Console it refers to.
    std::unique_ptr<frmTerminal> window_;
    // Names passed to click() whose button existed; the end of the test compares the panels' push
    // buttons with this set.
    std::set<std::string> pressed_;
    // Number of decode log lines consumed so far by pressFor.
    int seen_ = 0;
};

// The controller's clock at the press, to the minute, in the simulator's
// form; the press may fall either side of a minute's end.
QStringList clockCandidates(const QString& prefix, const QDateTime& before, const QDateTime& after)
{
    // Before at 10:41:59 and after at 10:42:00 give the candidates for 10:41 and 10:42. When both
    // fall in the same minute, the two entries are equal.
    const QString form = QStringLiteral("HH:mm 'del' dd/MM/yyyy");
    return {prefix + before.toString(form), prefix + after.toString(form)};
}

// One test, because the simulator keeps its state from press to press. The unit chosen in
// impostazioni shows up in allarmi, the numbers added in utenti are what setting's memory presses
// remove, and the last block reads the emptied lists back.
TEST_F(EndToEnd, EveryPanelEveryButtonTheControllerReadsWhatEachPressMeant)
{
    {
        SCOPED_TRACE("impostazioni");
        showPanel("Command12", "impostazioni");
        // The simulator's clock starts at the PC's time.
        const QStringList read = pressFor("Command29", 1);
        ASSERT_EQ(read.size(), 1);
        EXPECT_TRUE(clockCandidates(QStringLiteral("Orologio interno: "), simStarted_, QDateTime::currentDateTime())
                        .contains(read[0]))
            << read[0].toStdString();
        // The GSM level and the two counters are the simulator's own starting values.
        press("Command20", "Livello segnale GSM: 18 su 31");
        press("Command31", "Radio VHF/LPD attivata");
        press("Command26", "Contatori azzerati (erano SMS inviati 12, chiamate 3)");
        // A second reset reads zeros, showing that the first one cleared the counters.
        press("Command26", "Contatori azzerati (erano SMS inviati 0, chiamate 0)");
        // With no option chosen yet, the unit sent is knots. The km/h chosen last stays in force
        // for the thresholds in allarmi.
        press("Command30", "Unita' di misura: nodi");
        select("Option5");
        press("Command30", "Unita' di misura: m/s");
        select("Option6");
        press("Command30", "Unita' di misura: km/h");
        press("Command23", "Doppio allarme SMS mattina e pomeriggio: disattivo");
        tick("Check5", true);
        press("Command23", "Doppio allarme SMS mattina e pomeriggio: attivo");
        // The PIN at both ends of its three-digit range, leading zeros kept.
        typeInto("Text9", QStringLiteral("000"));
        press("Command22", "PIN cambiato: 000");
        typeInto("Text9", QStringLiteral("999"));
        press("Command22", "PIN cambiato: 999");
        press("Command4", "Funzioni attive: invio SMS e chiamate, chiamata per liste 1 e 2");
        // The test unticks all five function boxes; with only Check12 ticked again, serial port
        // data is the only active function.
        for (const char* box : {"Check8", "Check12", "Check9", "Check10", "Check13"})
            tick(box, false);
        press("Command4", "Funzioni attive: nessuna");
        tick("Check12", true);
        press("Command4", "Funzioni attive: dati su porta seriale");
        for (const char* box : {"Check8", "Check12", "Check9", "Check10", "Check13"})
            tick(box, true);
        press("Command4", "Funzioni attive: invio SMS e chiamate, dati su porta seriale, test dati vento su "
                          "display, chiamata per liste 1 e 2, aggiornamento web");
        // The clock setting carries the PC's time; reading it back gives the
        // same minute (or the next, should one end in between).
        const QDateTime before = QDateTime::currentDateTime();
        // The setting press is bracketed by before and after, so the minute it carries is one of
        // the two.
        const QStringList set = pressFor("Command25_1", 1);
        const QDateTime after = QDateTime::currentDateTime();
        ASSERT_EQ(set.size(), 1);
        EXPECT_TRUE(clockCandidates(QStringLiteral("Orologio impostato: "), before, after).contains(set[0]))
            << set[0].toStdString();
        const QStringList back = pressFor("Command29", 1);
        ASSERT_EQ(back.size(), 1);
        // The read-back comes after the setting, so the range stretches one minute past after.
        EXPECT_TRUE(clockCandidates(QStringLiteral("Orologio interno: "), before, after.addSecs(60))
                        .contains(back[0]))
            << back[0].toStdString();
    }
    {
        SCOPED_TRACE("allarmi");
        showPanel("Command13", "allarmi");
        // The controller gives the thresholds in its unit of measure, set to
        // km/h above.
        press("Command8", "Soglie allarme vento: soglia 1 = 4 km/h, soglia 2 = 7 km/h");
        // Only the number in each entry counts: "9 m/s" comes back as 9 km/h. The entries used are
        // at both ends of the list.
        choose("soglia1", "9 m/s");
        choose("soglia2", "0 m/s");
        press("Command8", "Soglie allarme vento: soglia 1 = 9 km/h, soglia 2 = 0 km/h");
        press("Command6", "Quadranti allarme vento: Nord-Ovest, Ovest-Sud, Sud-Est, Est-Nord");
        // With every quadrant box unticked, the controller reports none; ticking Check7 and
        // Check14 again brings back only their two quadrants.
        for (const char* box : {"Check6", "Check7", "Check11", "Check14"})
            tick(box, false);
        press("Command6", "Quadranti allarme vento: nessuno");
        tick("Check7", true);
        tick("Check14", true);
        press("Command6", "Quadranti allarme vento: Ovest-Sud, Est-Nord");
        press("Command18", "Inizio fascia allarmi: ore 10");
        // The window's hours at both ends: "00" is read back as hour 0, and 23 is the last hour.
        choose("orario_0", "00");
        press("Command18", "Inizio fascia allarmi: ore 0");
        press("Command19", "Fine fascia allarmi: ore 15");
        choose("orario_1", "23");
        press("Command19", "Fine fascia allarmi: ore 23");
        // An hour typed with one digit gives a text the controller refuses.
        typeInto("orario_0", QStringLiteral("7"));
        press("Command18", "Comando non riconosciuto: 50 23 23 37 35");
    }
    {
        SCOPED_TRACE("utenti");
        showPanel("Command3", "utenti");
        // The lists of a fresh simulator start empty.
        press("Command9", "Utenti fonia: 0");
        press("Command10", "Utenti lista 1: 0");
        // No list chosen: list 1. The box takes ten digits at most.
        typeInto("Text11_1", QStringLiteral("3331234567"));
        press("Command32_1", "Numero 3331234567 inserito in lista 1 (1 numeri)");
        // Adding the same number again leaves the count at 1 and is reported as already present.
        press("Command32_1", "Numero 3331234567 gia' presente in lista 1 (1 numeri)");
        select("Option11_1");
        // Choosing list 1 explicitly, with a one-digit number as the shortest entry.
        typeInto("Text11_1", QStringLiteral("1"));
        press("Command32_1", "Numero 1 inserito in lista 1 (2 numeri)");
        press("Command10", "Utenti lista 1: 2");
        // Command36 deletes the number in the text box from the list chosen, so list 1 goes back
        // to one number.
        press("Command36", "Numero 1 cancellato da lista 1 (1 numeri)");
        select("Option12_1");
        typeInto("Text11_1", QStringLiteral("0212345678"));
        // The same number goes into lists 2, 3 and 4 in turn; the copy in list 4 is left in place
        // for setting's memory clear.
        press("Command32_1", "Numero 0212345678 inserito in lista 2 (1 numeri)");
        press("Command14", "Utenti lista 2: 1");
        select("Option13_1");
        press("Command32_1", "Numero 0212345678 inserito in lista 3 (1 numeri)");
        press("Command17", "Utenti lista 3: 1");
        press("Command36", "Numero 0212345678 cancellato da lista 3 (0 numeri)");
        press("Command17", "Utenti lista 3: 0");
        select("Option14_1");
        press("Command32_1", "Numero 0212345678 inserito in lista 4 (1 numeri)");
        press("Command21", "Utenti lista 4: 1");
        // Still recorded in pressed_, so the button counts as covered.
        pressWithoutCommand("Command15_1");
        press("Command24", "Controllo utente escluso");
        press("Command16", "Controllo utente inserito");
        // Voice user codes at both ends of their range, 0 and 9999; the delete that follows leaves
        // code 0 in place.
        typeInto("Text12", QStringLiteral("0"));
        press("Command35_0", "Utente fonia 0 inserito in utenti fonia (1 utenti)");
        typeInto("Text12", QStringLiteral("9999"));
        press("Command35_0", "Utente fonia 9999 inserito in utenti fonia (2 utenti)");
        press("Command9", "Utenti fonia: 2");
        press("Command34", "Utente fonia 9999 cancellato da utenti fonia (1 utenti)");
        // An empty code gives "PS" alone, which the controller refuses.
        typeInto("Text12", QString());
        press("Command35_0", "Comando non riconosciuto: 50 53");
    }
    {
        SCOPED_TRACE("pagina_web");
        showPanel("Command98_0", "pagina_web");
        // The starting threshold is 5 knots; the choices that follow are the ends of the list, 0
        // and 9.
        press("Command37", "Soglia vento aggiornamento dati: 5 nodi");
        choose("Combo2", "0 nodi");
        press("Command37", "Soglia vento aggiornamento dati: 0 nodi");
        choose("Combo2", "9 nodi");
        press("Command37", "Soglia vento aggiornamento dati: 9 nodi");
        press("Command27", "Fascia oraria invio dati al server: dalle 9 alle 17");
        choose("Combo3", "0");
        choose("Combo4", "23");
        // The server window at its widest, from hour 0 to hour 23.
        press("Command27", "Fascia oraria invio dati al server: dalle 0 alle 23");
        // The end hour 13 travels as a carriage return inside the command.
        typeInto("Combo4", QStringLiteral("13"));
        // The hour comes back as 13 in the decode log.
        press("Command27", "Fascia oraria invio dati al server: dalle 0 alle 13");
        press("Command1", "Frequenza aggiornamento pagina web: ogni 5 minuti");
        choose("Combo5", "1 minuto");
        // One minute reads in the singular, "ogni minuto", and 60 is the other end of the list.
        press("Command1", "Frequenza aggiornamento pagina web: ogni minuto");
        choose("Combo5", "60 minuti");
        press("Command1", "Frequenza aggiornamento pagina web: ogni 60 minuti");
    }
    {
        SCOPED_TRACE("internet");
        showPanel("Command2_1", "internet");
        // The web page test and each of the four carrier options, each followed by a press that
        // sends it.
        press("Command100_1", "Test aggiornamento pagina web avviato");
        press("Command99_0", "Gestore telefonico: TIM");
        select("Option2");
        press("Command99_0", "Gestore telefonico: VODAFONE");
        select("Option3");
        press("Command99_0", "Gestore telefonico: WIND");
        select("Option7");
        press("Command99_0", "Gestore telefonico: WIND.BIZ");

        // The upload with the texts at start; WIND.BIZ travels as TIM in it.
        const QString password = textOf("Text3_1");
        press("Command105_1",
              {QStringLiteral("Impostazioni server: attendo i blocchi da G1 a G6"),
               QStringLiteral("Server: gestore TIM, IP 0.0.0.0"),
               QStringLiteral("Server: user name FTP \"USER NAME SERVER WEB\""),
               QStringLiteral("Server: password ricevuta (%1 caratteri)").arg(password.size()),
               QStringLiteral("Server: URL sito \"%1\"").arg(textOf("Text4_1")),
               QStringLiteral("Server: nome file PHP \"a\""),
               QStringLiteral("Server: directory primaria \"%1\"").arg(textOf("Text7_1"))});

        // Every field at the top of its range, the PHP name and the
        // directory empty.
        select("Option3");
        // All four octets at 255 read back as 255.255.255.255.
        for (const char* octet : {"Text1_4", "Text1_1", "Text1_2", "Text1_3"})
            typeInto(octet, QStringLiteral("255"));
        const QString user = QStringLiteral("utente.ftp-con_29_caratteri.x");
        const QString secret = QStringLiteral("Segreta-123456789!");
        const QString site = QStringLiteral("meteo.stazione-di-prova.it/ab");
        // These checks keep the test's own strings at the lengths they are meant to have: 29, 18
        // and 29 characters.
        ASSERT_EQ(user.size(), 29);
        ASSERT_EQ(secret.size(), 18);
        ASSERT_EQ(site.size(), 29);
        typeInto("Text2_1", user);
        typeInto("Text3_1", secret);
        typeInto("Text4_1", site);
        // Emptying the PHP name and the directory, the lower end of their range.
        typeInto("Text5_1", QString());
        typeInto("Text7_1", QString());
        press("Command105_1", {QStringLiteral("Impostazioni server: attendo i blocchi da G1 a G6"),
                               QStringLiteral("Server: gestore WIND, IP 255.255.255.255"),
                               QStringLiteral("Server: user name FTP \"%1\"").arg(user),
                               QStringLiteral("Server: password ricevuta (18 caratteri)"),
                               QStringLiteral("Server: URL sito \"%1\"").arg(site),
                               QStringLiteral("Server: nome file PHP \"\""),
                               QStringLiteral("Server: directory primaria \"\"")});
        // After the upload, Text10 holds ten spaces.
        EXPECT_EQ(textOf("Text10"), QStringLiteral("          "));
        // The password never came back, in the log or on the screen.
        EXPECT_FALSE(logLines().join(QLatin1Char('\n')).contains(secret));
        EXPECT_FALSE(paneOf(*window_).modelText().contains(secret));
    }
    {
        SCOPED_TRACE("webcam");
        showPanel("Command42", "webcam");
        // The camera test runs both with the webcam off and again after a resolution is chosen,
        // and its answer changes with it.
        press("Command5", "Test telecamera: OK, webcam disattivata");
        press("Command11", "Risoluzione webcam: OFF (webcam disattivata)");
        choose("Combo6", "640x480");
        press("Command11", "Risoluzione webcam: 640x480");
        press("Command5", "Test telecamera: OK, risoluzione 640x480");
        choose("Combo6", "1280x960");
        press("Command11", "Risoluzione webcam: 1280x960");
        // The starting compression is x27; x1 and x44 are the ends of the list.
        press("Command39", "Compressione immagine: x27");
        choose("Combo1", "x1");
        press("Command39", "Compressione immagine: x1");
        choose("Combo1", "x44");
        press("Command39", "Compressione immagine: x44");
        // Once per connection at the start; every 9 connections is the other end.
        press("Command28", "Frequenza aggiornamento immagine: a ogni connessione");
        choose("Combo7", "ogni 9 connessioni");
        press("Command28", "Frequenza aggiornamento immagine: ogni 9 connessioni");
        press("Command40", "Test invio immagine al server avviato");
    }
    {
        SCOPED_TRACE("sdcard");
        showPanel("Command43", "sdcard");
        press("Command46", "Scarico dati da SD card su server FTP avviato");
        press("Command87_0", "Acquisizione ed estrazione SD card fermate");
        press("Command86", "SD card formattata: dati cancellati");
        // Not ticked: the number goes back to 0 and the transfer is off.
        typeInto("Text8", QStringLiteral("5"));
        press("Command47", "Trasferimento automatico dati quotidiano in FTP: disattivato");
        // The press itself sets the box back to "0".
        EXPECT_EQ(textOf("Text8"), QStringLiteral("0"));
        tick("Check16", true);
        // With Check16 ticked, the number typed reaches the controller.
        typeInto("Text8", QStringLiteral("3"));
        press("Command47", "Trasferimento automatico dati quotidiano in FTP: attivo, numero email 3");
    }
    {
        SCOPED_TRACE("messag");
        showPanel("Command41", "messag");
        // With no box ticked, the message carries only the direction in quadrants.
        press("Command44", "Messaggio vocale: direzione in quadranti");
        for (const char* box : {"Check2", "Check1", "Check19", "Check3", "Check4", "Check15", "Check18", "Check17"})
            tick(box, true);
        press("Command44", "Messaggio vocale: umidita', spot pubblicitario, direzione in gradi, pressione "
                           "atmosferica, pioggia giornaliera, tensione sistema, temperatura max e min, "
                           "irraggiamento solare");
        // Unticking every box but Check18 turns the direction into degrees and drops everything
        // else.
        for (const char* box : {"Check2", "Check1", "Check19", "Check3", "Check4", "Check15", "Check17"})
            tick(box, false);
        press("Command44", "Messaggio vocale: direzione in gradi");
        tick("Check18", false);
        // Check18 off brings the quadrants back alongside the three boxes ticked again.
        for (const char* box : {"Check19", "Check15", "Check17"})
            tick(box, true);
        press("Command44", "Messaggio vocale: umidita', direzione in quadranti, pressione atmosferica, "
                           "irraggiamento solare");
    }
    {
        SCOPED_TRACE("setting");
        // The setting panel has no selector button; it is reached through this action, which is
        // why it is missing from the selector list below.
        QAction* service = window_->findChild<QAction*>(QStringLiteral("mnuFile"));
        ASSERT_NE(service, nullptr);
        // Triggering it shows the service notice, the one message box the end of the test allows.
        service->trigger();
        EXPECT_TRUE(panelsOf(*window_).panel(QStringLiteral("setting"))->isVisibleTo(window_.get()));
        press("Command48", "Tipo anemometro: Peet Bross");
        choose("Combo8", "Seriale");
        press("Command48", "Tipo anemometro: Seriale");
        // A text that matches no entry sends the code stored last.
        typeInto("Combo8", QStringLiteral("Anemometro nuovo"));
        // The answer is the same as after the previous choice of "Seriale".
        press("Command48", "Tipo anemometro: Seriale");
        press("Command49", "Funzione base centralina: VK2010");
        choose("Combo9", "Datalogger");
        press("Command49", "Funzione base centralina: Datalogger");
        press("Command38", "Posizione file PHP: nella root");
        choose("Combo10", "File php in directory");
        press("Command38", "Posizione file PHP: in una directory");
        // The anemometer's code 3 left in the shared code is no base function.
        choose("Combo8", "Seriale");
        // Choosing "Seriale" again leaves 3 in the shared code before Combo9 gets a text outside
        // its list.
        press("Command48", "Tipo anemometro: Seriale");
        typeInto("Combo9", QStringLiteral("Fuori lista"));
        press("Command49", "Comando non riconosciuto: 50 23 23 33 45 33");
        // The QNH-QFE value starts at 0; 99 is typed as the largest value tried.
        press("Command83_1", "Valore QNH-QFE: 0");
        typeInto("Text6", QStringLiteral("99"));
        press("Command83_1", "Valore QNH-QFE: 99");
        press("Command88_1", "Deviazioni numero SIM card annullate");
        press("Command56", "Test RAM interna: OK");
        // The memories empty what the user list presses put there.
        press("Command89_0", "Memoria cancellata: utenti ch. lista 4 (1 voce tolta)");
        select("Option8");
        // Each option clears one memory. The counts removed match what the utenti block added: the
        // voice user code 0, list 1's number, list 2's number, and nothing in list 3, which was
        // emptied there.
        press("Command89_0", "Memoria cancellata: utenti messaggio (1 voce tolta)");
        select("Option9");
        press("Command89_0", "Memoria cancellata: utenti SMS lista 1 (1 voce tolta)");
        select("Option15");
        press("Command89_0", "Memoria cancellata: utenti SMS lista 2 (1 voce tolta)");
        select("Option19");
        press("Command89_0", "Memoria cancellata: utenti SMS lista 3 (0 voci tolte)");
        select("Option18");
        // List 4 was cleared by the first press of this block, so nothing is left to remove.
        press("Command89_0", "Memoria cancellata: utenti ch. lista 4 (0 voci tolte)");
    }
    {
        SCOPED_TRACE("utenti again");
        showPanel("Command3", "utenti");
        // The three counts read back zero after the memory clears.
        press("Command10", "Utenti lista 1: 0");
        press("Command21", "Utenti lista 4: 0");
        press("Command9", "Utenti fonia: 0");
    }

    // Every command button of every panel, and every selector, was pressed.
    std::set<std::string> buttons;
    // Only QPushButtons inside the panels are gathered; the selectors sit outside them, so they
    // are added by hand.
    for (const char* name : kPanels) {
        for (QPushButton* button : panelsOf(*window_).panel(QString::fromLatin1(name))->findChildren<QPushButton*>())
            buttons.insert(button->objectName().toStdString());
    }
    for (const char* selector :
         {"Command12", "Command2_1", "Command3", "Command43", "Command41", "Command98_0", "Command13", "Command42"})
        buttons.insert(selector);
    // A button found under a panel but never passed to click() fails here with its name.
    for (const std::string& name : buttons)
        EXPECT_TRUE(pressed_.count(name)) << name << " was never pressed";

    // A picture of the window with the answers in the pane, on request.
    const QString shots = qEnvironmentVariable("PANEL_SHOTS_DIR");
    // The screenshot is taken only when the variable names a folder.
    if (!shots.isEmpty())
        window_->grab().save(shots + QStringLiteral("/end-to-end.png"));

    // Closing the port ends the session without a warning; only the service
    // entry's notice was shown.
    click("Command7");
    EXPECT_FALSE(console_->comm().PortOpen());
    // Every box the scripted prompts recorded has to be a plain message; any warning or question
    // fails with its text.
    for (const ScriptedPrompts::Box& box : prompts_.boxes)
        EXPECT_EQ(box.kind, QStringLiteral("message")) << box.text.toStdString();
    // Closing the port leaves the simulator running.
    EXPECT_EQ(sim_.state(), QProcess::Running);
}

} // namespace
