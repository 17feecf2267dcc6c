// The main window as the operator meets it: startup state, the connect button
// and lamp, typed keys and replies on a real pty, the menus.
#include "PtyPair.h"
#include "core/PortSettingsStore.h"
#include "ScriptedPrompts.h"
#include "support/ConsoleOnPty.h"
#include "Presses.h"

#include "app/FontListPreload.h"
#include "app/Startup.h"
#include "app/panels/CommandPanel.h"
#include "app/panels/Panels.h"
#include "WindowParts.h"
#include "app/Console.h"
#include "send/CommandSend.h"
#include "app/frmTerminal.h"
#include "serial/MSComm1.h"
#include "widgets/ResponsePane.h"
#include "serial/SerialConnection.h"
#include "core/Windows1252.h"

#include <QAbstractButton>
#include <QAction>
#include <QDialog>
#include <QMenu>
#include <QApplication>
#include <QFontInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTest>

#include "support/StoreEntries.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>


namespace {

using store_entries::mapCom1;

std::unique_ptr<QSettings> store()
{
    return PortSettingsStore::open();
}

QLineEdit* text10(frmTerminal& w) { return w.findChild<QLineEdit*>(QStringLiteral("Text10")); }

QAction* action(frmTerminal& w, const char* name)
{
    return w.findChild<QAction*>(QString::fromLatin1(name));
}

// First in this program, so that the font list is still unread: the window is
// built while a second thread reads it, as main() builds it, and its text
// comes out in the form's faces all the same.
TEST(FontListPreload, WindowBuiltWhileTheFontListIsReadShowsItsTextInTheFormFaces)
{
    const FontListPreload fontList;
    EXPECT_TRUE(fontList.started());
    ScriptedPrompts prompts;
    Console console(prompts);
    frmTerminal window(console);
    const QFontInfo sms(text10(window)->font());
    EXPECT_EQ(sms.family(), QStringLiteral("Liberation Serif"));
    EXPECT_TRUE(sms.bold());
    EXPECT_EQ(QFontInfo(paneOf(window).font()).family(), QStringLiteral("Liberation Serif"));
}

// main() starts the reading from within the application's constructor; the
// object made after the application takes that thread over and joins it, and
// a later one, with no thread waiting, starts its own.
TEST(FontListPreload, TakesOverTheThreadStartedWithTheApplication)
{
    readFontListEarly();
    readFontListEarly(); // a second call starts no second thread
    {
        const FontListPreload fontList;
        EXPECT_TRUE(fontList.started());
    }
    const FontListPreload later;
    EXPECT_TRUE(later.started());
}

// From within the application's constructor the font list is read on a
// second thread while the window is built; a second call starts no second
// thread, and the preload made after the application takes it over.
TEST(FontListPreload, StartsOnceWithinTheApplication)
{
    startWithinApplication();
    startWithinApplication();
    const FontListPreload fontList;
    EXPECT_TRUE(fontList.started());
}

using WindowTest = ConsoleOnPty;

TEST_F(WindowTest, StartsClosedWithRedLampEmptyBluePaneAndSmsPlaceholder)
{
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Zarno on line   ZARNO ver. 6.4"));
    EXPECT_FALSE(console->comm().PortOpen());
    EXPECT_FALSE(window->connectedLampShown());
    EXPECT_TRUE(paneOf(*window).modelText().isEmpty());
    EXPECT_EQ(paneOf(*window).palette().color(QPalette::Text), QColor(0, 0, 255));
    EXPECT_EQ(text10(*window)->text(), QStringLiteral("Testo per SMS"));
    EXPECT_TRUE(prompts.boxes.isEmpty());
    // Only the start picture is visible in the panel area.
    EXPECT_TRUE(panelsOf(*window).panel(QStringLiteral("main"))->isVisibleTo(window.get()));
    EXPECT_FALSE(panelsOf(*window).panel(QStringLiteral("impostazioni"))->isVisibleTo(window.get()));
    // The client area is 9645 x 5910 twips.
    EXPECT_EQ(window->centralWidget()->size(), QSize(643, 394));
}

TEST_F(WindowTest, ConnectButtonOpensThenClosesAndTheLampFollows)
{
    auto* command7 = window->findChild<QPushButton*>(QStringLiteral("Command7"));
    ASSERT_NE(command7, nullptr);
    command7->click();
    EXPECT_TRUE(console->comm().PortOpen());
    EXPECT_TRUE(window->connectedLampShown());
    command7->click();
    EXPECT_FALSE(console->comm().PortOpen());
    EXPECT_FALSE(window->connectedLampShown());
    EXPECT_TRUE(prompts.boxes.isEmpty());
}

TEST_F(WindowTest, OpenFailureShowsOneWarningAndKeepsTheRedLamp)
{
    mapCom1(QStringLiteral("/dev/nonexistent-zarno-port"));
    window->TogglePort();
    EXPECT_FALSE(console->comm().PortOpen());
    EXPECT_FALSE(window->connectedLampShown());
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_EQ(prompts.boxes[0].kind, QStringLiteral("warning"));
    EXPECT_TRUE(prompts.boxes[0].text.contains(QStringLiteral("Com1"))) << prompts.boxes[0].text.toStdString();
}

TEST_F(WindowTest, TypedKeysGoToTheLineOnlyWhileOpen)
{
    window->show();
    ResponsePane& pane = paneOf(*window);
    pane.setFocus();

    QTest::keyClicks(&pane, QStringLiteral("ab"));
    EXPECT_TRUE(pty.readFor(100).isEmpty());
    EXPECT_EQ(pane.modelText(), QStringLiteral("ab"));

    open();
    QTest::keyClicks(&pane, QStringLiteral("x"));
    QKeyEvent eAcute(QEvent::KeyPress, Qt::Key_Eacute, Qt::NoModifier, QStringLiteral("\u00e9"));
    QApplication::sendEvent(&pane, &eAcute);
    QTest::keyClick(&pane, Qt::Key_Return);
    QTest::keyClick(&pane, Qt::Key_B, Qt::ControlModifier);
    // One byte each: 'x', e-acute in the PC's code page, CR, Ctrl+B.
    EXPECT_EQ(pty.read(4), QByteArray("x\xE9\r\x02", 4));
    EXPECT_TRUE(pane.modelText().startsWith(QStringLiteral("abx\u00e9\r\n")));
}

TEST_F(WindowTest, RepliesAppearInThePaneByItsRules)
{
    open();
    pty.write(QByteArray("OK P###Q9\r\n"));
    ASSERT_TRUE(waitUntil([&] { return paneOf(*window).modelText().endsWith(QStringLiteral("\r\n")); }));
    pty.write(QByteArray("AB\bC\n\xB0", 6));
    ASSERT_TRUE(waitUntil([&] { return paneOf(*window).modelText().size() == 14; }))
        << paneOf(*window).modelText().toStdString();
    EXPECT_EQ(paneOf(*window).modelText(), QStringLiteral("OK P###Q9\r\nAC\u00b0"));
    paneOf(*window).flush();
    EXPECT_EQ(paneOf(*window).toPlainText(), QStringLiteral("OK P###Q9\nAC\u00b0"));
}

TEST_F(WindowTest, CommandsWriteOnlyWhileOpenAndAlwaysShowTheSmsText)
{
    EXPECT_FALSE(console->send().deliver(commands::Outcome{commands::Command{"P###Q9", "C##Q9"}}));
    EXPECT_EQ(text10(*window)->text(), QStringLiteral("C##Q9"));
    EXPECT_TRUE(pty.readFor(100).isEmpty());

    open();
    EXPECT_TRUE(console->send().deliver(commands::Outcome{commands::Command{std::string("PU\x09\x0d" "1", 5), "C"}}));
    EXPECT_EQ(pty.read(5), QByteArray("PU\x09\x0d" "1", 5));
}

// Every byte the console puts on the line, a press's command and the paced
// server settings upload alike, leaves through the connection's one write
// path: what that path told it wrote is exactly what reached the line.
TEST_F(WindowTest, APressAndTheServerUploadBothWriteThroughTheConnection)
{
    open();
    QByteArray told;
    QObject::connect(&console->connection(), &SerialConnection::wrote,
                     [&](const QByteArray& bytes) { told += bytes; });
    Panels& panels = panelsOf(*window);
    const PanelCommand* alarm = panels.command(QStringLiteral("allarmi"), QStringLiteral("Command8"));
    ASSERT_TRUE(alarm);
    alarm->button->click();
    const PanelCommand* upload = nullptr;
    for (const CommandPanel* panel : panels.commandPanels())
        for (const PanelCommand& command : panel->commands())
            if (command.serverUpload)
                upload = &command;
    ASSERT_TRUE(upload);
    panels.ShowPanel(upload->panel);
    window->findChild<QRadioButton*>(QStringLiteral("Option2"))->click();
    for (const auto& [name, text] : {std::pair{"Text1_4", "192"}, {"Text1_1", "168"}, {"Text1_2", "1"},
                                     {"Text1_3", "10"}, {"Text2_1", "utente"}, {"Text3_1", "segreta!"},
                                     {"Text4_1", "meteo.example.it"}, {"Text5_1", "b"}})
        window->findChild<QLineEdit*>(QString::fromLatin1(name))->setText(QString::fromLatin1(text));
    upload->button->click();
    ASSERT_TRUE(told.startsWith("P##476PJG1")) << told.toStdString();
    EXPECT_EQ(pty.read(int(told.size())), told);
    EXPECT_TRUE(pty.readFor(100).isEmpty());
}

// The remote by SMS: its menu between "&Profilo" and "&Info", and the send
// window takes the SMS text of the last press with the port closed.
TEST_F(WindowTest, SmsMenuOpensTheSendWindowWithTheLastPressSmsText)
{
    QStringList titles;
    for (QAction* menu : window->menuBar()->actions())
        titles << menu->text();
    const qsizetype sms = titles.indexOf(QStringLiteral("S&MS"));
    ASSERT_GT(sms, 0) << titles.join(',').toStdString();
    EXPECT_EQ(titles[sms - 1], QStringLiteral("&Profilo"));
    EXPECT_EQ(titles[sms + 1], QStringLiteral("&Info"));
    QStringList entries;
    for (QAction* entry : window->findChild<QMenu*>(QStringLiteral("mnuSms"))->actions())
        entries << entry->text();
    EXPECT_EQ(entries, QStringList({QStringLiteral("Stazioni..."), QStringLiteral("Invia comando per SMS..."),
                                    QStringLiteral("Messaggi ricevuti...")}));

    panelsOf(*window).command(QStringLiteral("allarmi"), QStringLiteral("Command8"))->button->click();
    ASSERT_EQ(text10(*window)->text(), QStringLiteral("C#476"));
    action(*window, "mnuInviaSms")->trigger();
    auto* send = window->findChild<QDialog*>(QStringLiteral("SendSmsDialog"));
    ASSERT_TRUE(send);
    EXPECT_TRUE(send->isVisible());
    EXPECT_TRUE(send->findChild<QLabel*>(QStringLiteral("command"))->text().contains(QStringLiteral("C#476")));
    // No modem here (no ModemManager on the bus): sending through it is off.
    EXPECT_FALSE(send->findChild<QPushButton*>(QStringLiteral("send"))->isEnabled());
    EXPECT_TRUE(prompts.boxes.isEmpty());
}

TEST_F(WindowTest, EveryButtonWritesItsBytesOnlyWhileOpenAndAlwaysShowsItsSmsText)
{
    for (const char* name : {"setting", "sdcard", "messag", "webcam", "pagina_web", "internet", "utenti",
                             "allarmi", "impostazioni"})
        panelsOf(*window).panel(QString::fromLatin1(name));
    const auto sms = [](const std::string& bytes) { return Windows1252::decode(QByteArray::fromStdString(bytes)); };

    for (const bool portOpen : {false, true}) {
        if (portOpen)
            open();
        for (const Press& press : pressesAtStart()) {
            SCOPED_TRACE(std::string(press.button) + (portOpen ? " open" : " closed"));
            text10(*window)->setText(QStringLiteral("-"));
            auto* button = window->findChild<QAbstractButton*>(QString::fromLatin1(press.button));
            ASSERT_NE(button, nullptr);
            button->click();
            if (portOpen) {
                EXPECT_EQ(pty.read(int(press.text.size())), QByteArray::fromStdString(press.text));
            }
            EXPECT_EQ(text10(*window)->text(), sms(press.sms));
        }
        // Nothing more than the presses' own bytes: closed, nothing at all.
        EXPECT_TRUE(pty.readFor(100).isEmpty());
    }
    EXPECT_TRUE(prompts.boxes.isEmpty());
}

TEST_F(WindowTest, DeviceLossClosesThePortShowsOneWarningAndCanReopen)
{
    open();
    pty.closeMaster();
    ASSERT_TRUE(waitUntil([&] { return !console->comm().PortOpen(); }, 3000));
    QTest::qWait(200);
    EXPECT_FALSE(window->connectedLampShown());
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_EQ(prompts.boxes[0].kind, QStringLiteral("warning"));

    PtyPair again;
    mapCom1(again.slavePath());
    window->TogglePort();
    EXPECT_TRUE(console->comm().PortOpen());
    EXPECT_TRUE(window->connectedLampShown());
}

TEST_F(WindowTest, ServiceEntryWarnsEveryTimeThenShowsTheServicePanel)
{
    QAction* mnuFile = action(*window, "mnuFile");
    ASSERT_NE(mnuFile, nullptr);
    for (int i = 1; i <= 2; ++i) {
        mnuFile->trigger();
        ASSERT_EQ(prompts.boxes.size(), i);
        EXPECT_EQ(prompts.boxes.last().kind, QStringLiteral("message"));
        EXPECT_EQ(prompts.boxes.last().text,
                  QStringLiteral("Attenzione! I seguenti comandi possono alterare il funzionamento regolare"));
        EXPECT_EQ(prompts.boxes.last().caption, QStringLiteral("Zarno on line program"));
        EXPECT_TRUE(panelsOf(*window).panel(QStringLiteral("setting"))->isVisibleTo(window.get()));
        EXPECT_FALSE(panelsOf(*window).panel(QStringLiteral("main"))->isVisibleTo(window.get()));
    }
}

TEST_F(WindowTest, MenuBarHasItsThreeMenusAndTheInfoBox)
{
    QStringList titles;
    for (QAction* a : window->menuBar()->actions())
        titles << a->text();
    // The three menus of the form, in their order; menus added to the
    // console lie between "&CommPort" and "&Info".
    ASSERT_GE(titles.size(), 3);
    EXPECT_EQ(titles.first(2), (QStringList{"&Settaggio", "&CommPort"}));
    EXPECT_EQ(titles.last(), QStringLiteral("&Info"));

    action(*window, "zarno")->trigger();
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_EQ(prompts.boxes[0].kind, QStringLiteral("information"));
    EXPECT_EQ(prompts.boxes[0].caption, QStringLiteral("Zarno on line program"));
    EXPECT_TRUE(prompts.boxes[0].text.contains(QStringLiteral("Zarno on line ver. 6.4")));
}

TEST(WindowStartup, RestoresStoredSettingsWithoutOpeningThePort)
{
    const auto s = store();
    s->clear();
    s->setValue(QStringLiteral("Properties/Settings"), QStringLiteral("57600,n,8,1"));
    s->setValue(QStringLiteral("Properties/CommPort"), QStringLiteral("3"));
    s->setValue(QStringLiteral("Properties/Handshaking"), QStringLiteral("1"));
    s->setValue(QStringLiteral("Properties/Echo"), QStringLiteral("True"));
    s->sync();

    ScriptedPrompts prompts;
    Console console(prompts);
    frmTerminal window(console);
    EXPECT_EQ(console.comm().Settings(), QStringLiteral("57600,n,8,1"));
    EXPECT_EQ(console.comm().CommPort(), 3);
    EXPECT_EQ(console.comm().Handshaking(), 1);
    EXPECT_TRUE(console.Echo());
    EXPECT_FALSE(console.comm().PortOpen());
    EXPECT_TRUE(prompts.boxes.isEmpty());
    s->clear();
}

TEST(WindowStartup, RefusedStoredSettingsShowOneWarningAndStop)
{
    const auto s = store();
    s->clear();
    s->setValue(QStringLiteral("Properties/Settings"), QStringLiteral("9600,x,8,1"));
    s->setValue(QStringLiteral("Properties/CommPort"), QStringLiteral("2"));
    s->setValue(QStringLiteral("Properties/Echo"), QStringLiteral("True"));
    s->sync();

    ScriptedPrompts prompts;
    Console console(prompts);
    frmTerminal window(console);
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_EQ(prompts.boxes[0].kind, QStringLiteral("warning"));
    EXPECT_EQ(console.comm().CommPort(), 1);
    EXPECT_FALSE(console.Echo());
    s->clear();
}

} // namespace
