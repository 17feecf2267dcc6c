// The window as a screen reader and a keyboard user meet it: every input
// named through QAccessible, the lamp's state as text, the Tab order.

#include "PtyPair.h"
#include "ScriptedPrompts.h"
#include "support/ConsoleOnPty.h"
#include "core/PortSettingsStore.h"

#include "app/panels/Panels.h"
#include "app/panels/CommandPanel.h"
#include "WindowParts.h"
#include "app/Console.h"
#include "app/frmTerminal.h"
#include "dialogs/SessionTranscriptWindow.h"
#include "devices/ReplugWatcher.h"
#include "FakeDeviceList.h"
#include "dialogs/DeviceChooser.h"
#include "dialogs/ProfileSendDialog.h"
#include "dialogs/ProfileSendProgress.h"
#include "dialogs/ProfileStationDialog.h"
#include "dialogs/frmProperties.h"
#include "serial/MSComm1.h"
#include "widgets/ResponsePane.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTest>

#include "support/StoreEntries.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>

// Lets gtest print a QString in a failure message as quoted text. It sits outside the anonymous
// namespace so that lookup by the argument's namespace finds it for a global QString.
void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// The panels walked by the naming test. "main" is left out here and shown on its own at the end,
// so the start picture is checked last.
const QStringList kCommandPanels{"setting", "sdcard",  "messag",  "webcam",      "pagina_web",
                                 "internet", "utenti", "allarmi", "impostazioni"};

// Roles counted as inputs a user acts on. Labels, static text and frames are not counted, so a
// missing name on them is never reported.
bool isInput(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::EditableText:
    case QAccessible::ComboBox:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::PushButton:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
    case QAccessible::List:
    case QAccessible::Table:
    case QAccessible::Tree:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
        return true;
    default:
        return false;
    }
}

// One entry per input reached. The name is what nameOf gives; the objectName only serves to say
// which widget a failure is about.
struct Input {
    QString name;
    QString object; // objectName of the widget behind it
};

// The name assistive technology gives an input. A combo's own name is its
// text on this desktop: it is named by the label that labels it (a buddy
// label, or the caption of its frame), or else by its text field.
QString nameOf(QAccessibleInterface* iface)
{
    // Any input other than a combo is named by its own Name text.
    if (iface->role() != QAccessible::ComboBox)
        return iface->text(QAccessible::Name);
    // A Label relation wins. When several labels point at the combo, the first one gives the name.
    const auto labels = iface->relations(QAccessible::Label);
    if (!labels.isEmpty())
        return labels.first().first->text(QAccessible::Name);
    // With no label, the first editable child names the combo, which is the text field of an
    // editable combo.
    for (int i = 0; i < iface->childCount(); ++i)
        if (QAccessibleInterface* child = iface->child(i); child && child->role() == QAccessible::EditableText)
            return child->text(QAccessible::Name);
    // A combo with neither a label nor a text field gets an empty name, which expectNamedOnce
    // reports as "no name".
    return QString();
}

// Every input shown under `root`, as assistive technology reaches it. The
// parts of a combo (its text field, its list) are the combo's.
void collectInputs(QAccessibleInterface* iface, std::vector<Input>& inputs)
{
    // Invisible subtrees are skipped, so only the panel now shown counts and hidden panels add no
    // false duplicates.
    if (!iface || iface->state().invisible)
        return;
    if (isInput(iface->role())) {
        const QObject* object = iface->object();
        inputs.push_back({nameOf(iface), object ? object->objectName() : QString()});
        // The walk stops at a combo, so its text field and list are not counted again as inputs
        // carrying the same name or none.
        if (iface->role() == QAccessible::ComboBox)
            return;
    }
    // Containers that are not inputs are walked through, so inputs nested in frames are still
    // reached.
    for (int i = 0; i < iface->childCount(); ++i)
        collectInputs(iface->child(i), inputs);
}

std::vector<Input> inputsOf(QWidget* root)
{
    std::vector<Input> inputs;
    // When root has no accessible interface, collectInputs gets null and the list stays empty.
    collectInputs(QAccessible::queryAccessibleInterface(root), inputs);
    return inputs;
}

// Fails on an input without a name and on two inputs with the same name.
void expectNamedOnce(const std::vector<Input>& inputs, const std::string& where)
{
    // Tags each failure below with the panel or window being checked.
    SCOPED_TRACE(where);
    // Maps each name to the objectName of the first input that carried it.
    std::map<QString, QString> seen;
    for (const Input& input : inputs) {
        // Trimmed, so a name made only of spaces counts as no name.
        EXPECT_FALSE(input.name.trimmed().isEmpty()) << "no name: " << input.object.toStdString();
        // emplace keeps the first entry. For a second input named "Nota", fresh is false and at
        // points to the first holder, so the message names both widgets.
        const auto [at, fresh] = seen.emplace(input.name, input.object);
        EXPECT_TRUE(fresh) << "\"" << input.name.toStdString() << "\" names both " << at->second.toStdString()
                           << " and " << input.object.toStdString();
    }
}

// ConsoleOnPty supplies window, console and prompts. The window is shown and exposed before each
// test, because the invisible state and keyboard focus depend on it.
class AccessTest : public ConsoleOnPty {
protected:
    void SetUp() override
    {
        // Port 1 leads to a pty: the lamp can be lit.
        ConsoleOnPty::SetUp();
        window->show();
        // An ASSERT in SetUp ends the test before its body runs.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    template <typename T = QWidget>
    T* find(const char* name) const
    {
        // Searches by objectName anywhere under the window.
        T* widget = window->findChild<T*>(QLatin1String(name));
        // A missing name is recorded as a failure and null is returned. Callers that go on to use
        // the widget guard it with their own ASSERT where they need one.
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
};

TEST_F(AccessTest, EveryInputOfEveryPanelAndTheStripHasItsOwnName)
{
    // Summed over all panels. The strip is counted again on each one, so the total includes its
    // inputs several times over.
    std::size_t total = 0;
    for (const QString& panel : kCommandPanels) {
        // Only this panel is visible afterwards, so duplicates are checked within the panel
        // together with the strip.
        panelsOf(*window).ShowPanel(panel);
        const std::vector<Input> inputs = inputsOf(window.get());
        total += inputs.size();
        expectNamedOnce(inputs, panel.toStdString());
    }
    // Start picture shown: the strip, the selectors and the pane alone.
    panelsOf(*window).ShowPanel(QStringLiteral("main"));
    expectNamedOnce(inputsOf(window.get()), "main");
    // A floor on the count, so a walk that reaches almost nothing cannot pass unnoticed.
    EXPECT_GT(total, 150u);
}

TEST_F(AccessTest, InputsAreNamedByTheLabelBesideThemOrByTheirMeaning)
{
    struct Named {
        const char* panel;
        const char* input;
        const char* name;
    };
    // Each case gives the panel to show, the objectName of the input, and the name expected for
    // it.
    const Named cases[] = {
        {"internet", "Text3_1", "Password server o php file"},
        {"internet", "Text1_4", "Numero IP del server, primo numero"},
        {"internet", "Text1_3", "Numero IP del server, quarto numero"},
        {"internet", "Text4_1", "URL del vostro sito web (senza www.)"},
        {"impostazioni", "Text9", "Nuovo PIN"},
        {"setting", "Text6", "Valore QNH-QFE"},
        {"setting", "Combo8", "Tipo anemometro"},
        {"sdcard", "Text8", "numero Email"},
        {"pagina_web", "Combo3", "Orario inizio"},
        {"allarmi", "soglia2", "Soglia 2"},
        {"allarmi", "orario_1", "Orario fine invio allarmi"},
        {"webcam", "Combo7", "Frequenza aggiornamento immagine"},
        {"utenti", "Text11_1", "Inserimento numero lista SMS/chiamate"},
        {"main", "Text10", "Testo da inviare in SMS preceduto da codice PIN"},
        {"main", "txtTerm", "Risposta centralina"},
    };
    for (const Named& c : cases) {
        SCOPED_TRACE(c.input);
        panelsOf(*window).ShowPanel(QLatin1String(c.panel));
        QWidget* input = find(c.input);
        ASSERT_NE(input, nullptr);
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(input);
        ASSERT_NE(iface, nullptr);
        // nameOf is used rather than Name, so combos are checked by their label the way the
        // collection walk names them.
        EXPECT_EQ(nameOf(iface), QString::fromUtf8(c.name));
    }
    // One label, one input: the label leads to it.
    panelsOf(*window).ShowPanel(QStringLiteral("internet"));
    // The buddy links themselves are checked, in addition to the names they lead to.
    EXPECT_EQ(find<QLabel>("Label3_1")->buddy(), find("Text3_1"));
    EXPECT_EQ(find<QLabel>("Label22")->buddy(), find("Text10"));
    panelsOf(*window).ShowPanel(QStringLiteral("utenti"));
    // The hint for Text12 is given as its Description, kept apart from its name.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(find("Text12"))->text(QAccessible::Description),
              QStringLiteral("Max 4 cifre"));
}

TEST_F(AccessTest, ThePaneIsReadableAsText)
{
    // The line ends with a carriage return and a line feed, as it arrives from the port.
    paneOf(*window).AppendToTerminal(QStringLiteral("OK 12.5 m/s\r\n"));
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&paneOf(*window));
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("Risposta centralina"));
    QAccessibleTextInterface* text = iface->textInterface();
    ASSERT_NE(text, nullptr);
    // The pane shows what came in at its next repaint.
    for (int i = 0; i < 50 && !text->text(0, text->characterCount()).contains(QStringLiteral("12.5")); ++i)
        QTest::qWait(20);
    // The whole line is checked. On failure the pane's full text is printed.
    EXPECT_TRUE(text->text(0, text->characterCount()).contains(QStringLiteral("OK 12.5 m/s")))
        << text->text(0, text->characterCount()).toStdString();
}

// The change of name is what a screen reader is told (Qt sends it when an
// assistive technology listens; none does in the offscreen tests).
TEST_F(AccessTest, TheLampTellsItsStateAsText)
{
    QWidget* lamp = find("imgNotConnected");
    ASSERT_NE(lamp, nullptr);
    // Queries the interface on each call, so the lamp's current Name is read rather than the one
    // seen first.
    const auto lampText = [lamp] { return QAccessible::queryAccessibleInterface(lamp)->text(QAccessible::Name); };
    EXPECT_EQ(lampText(), QStringLiteral("Porta chiusa"));

    // Port 1 leads to a pty, so opening is expected to succeed. Otherwise the port's error text is
    // printed.
    window->TogglePort();
    ASSERT_TRUE(console->comm().PortOpen()) << console->comm().errorDescription().toStdString();
    EXPECT_EQ(lampText(), QStringLiteral("Porta aperta"));
    // Once the port is open, both lamp widgets carry the same name.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(find("imgConnected"))->text(QAccessible::Name),
              QStringLiteral("Porta aperta"));

    // While the adapter is waited for, the lamp says what its tooltip says.
    const QString waiting = QStringLiteral("In attesa dell'adattatore");
    // The watcher's signal is emitted directly, with no device involved.
    emit console->replugWatcher().statusChanged(waiting);
    EXPECT_EQ(lampText(), lamp->toolTip());
    // The tooltip may add to the status, so only its start is compared.
    EXPECT_TRUE(lampText().startsWith(waiting)) << lampText().toStdString();
    // An empty status ends the wait, and the lamp falls back to the open-port name.
    emit console->replugWatcher().statusChanged(QString());
    EXPECT_EQ(lampText(), QStringLiteral("Porta aperta"));

    // A second toggle closes the port again.
    window->TogglePort();
    EXPECT_EQ(lampText(), QStringLiteral("Porta chiusa"));
}

TEST_F(AccessTest, TheSessionTranscriptWindowNamesEveryInput)
{
    QWidget* transcript = window->showSessionTranscript();
    ASSERT_NE(transcript, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(transcript));
    const std::vector<Input> inputs = inputsOf(transcript);
    // Not empty, so a window whose tree yields nothing cannot pass the check below vacuously.
    EXPECT_FALSE(inputs.empty());
    expectNamedOnce(inputs, "SessionTranscriptWindow");
}

TEST_F(AccessTest, TheDialogsListsAreNamedByTheirLabels)
{
    // A port object of the dialog's own. The echo flag is passed by reference, and the callback
    // does nothing.
    MSComm1 comm;
    bool echo = false;
    frmProperties dialog(comm, echo, prompts, [] {});
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const std::vector<Input> inputs = inputsOf(&dialog);
    expectNamedOnce(inputs, "frmProperties");
    std::set<QString> names;
    for (const Input& input : inputs)
        names.insert(input.name);
    // The names the dialog's lists must carry, each one taken from its label.
    for (const char* name : {"Porta:", "Velocit\u00E0", "Data Bits:", "Parity:", "Stop Bits:"})
        EXPECT_TRUE(names.count(QString::fromUtf8(name))) << name;
    // The buddy link from lblPort is what ties "Porta:" to cboPort.
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("lblPort"))->buddy(),
              dialog.findChild<QWidget*>(QStringLiteral("cboPort")));
}

// The focus chain from `start` on: objectNames of the widgets Tab reaches.
QStringList tabFrom(QWidget* start, int count)
{
    QStringList reached;
    // Focus is given as if by Tab, and it is counted as the first stop.
    start->setFocus(Qt::TabFocusReason);
    for (int i = 0; i < count; ++i) {
        QWidget* focused = QApplication::focusWidget();
        // With nothing focused the list ends early. It is then shorter than the expected one, so
        // the comparison fails.
        if (!focused)
            break;
        // The text field of a combo stands for its combo.
        if (auto* combo = qobject_cast<QComboBox*>(focused->parentWidget()); combo && combo->lineEdit() == focused)
            focused = combo;
        reached << focused->objectName();
        // The key goes to the focused widget, which moves focus along the chain.
        QTest::keyClick(focused, Qt::Key_Tab);
    }
    return reached;
}

TEST_F(AccessTest, TabGoesThroughThePanelInReadingOrder)
{
    struct Sequence {
        const char* panel;
        QStringList stops;
    };
    // The strip's stops, reached first on every panel before the panel's own.
    const QStringList strip{"Command7",  "Text10",     "Command12", "Command2_1", "Command3",
                            "Command43", "Command41",  "Command98_0", "Command13", "Command42"};
    // An option group is one stop, at its selected option (the first when
    // none is); the arrow keys move within it.
    const std::vector<Sequence> sequences{
        {"impostazioni",
         {"Option4", "Command30", "Check5", "Command23", "Command25_1", "Command29",
          "Command20", "Text9", "Command22", "Check13", "Check12", "Check9", "Check8", "Check10", "Command4",
          "Command31", "Command26"}},
        {"internet",
         {"Text1_4", "Text1_1", "Text1_2", "Text1_3", "Text4_1", "Text2_1", "Text3_1", "Text5_1", "Text7_1",
          "Command100_1", "Command105_1", "Option1", "Command99_0"}},
        {"allarmi",
         {"soglia1", "soglia2", "Command8", "Check6", "Check7", "Check11", "Check14", "Command6", "orario_0",
          "Command18", "orario_1", "Command19"}},
    };
    for (const Sequence& sequence : sequences) {
        SCOPED_TRACE(sequence.panel);
        panelsOf(*window).ShowPanel(QLatin1String(sequence.panel));
        // Strip, then the panel's stops, then the pane, then back to Command7, which shows the
        // chain closes into a loop. For impostazioni that is 10 + 17 + 2 = 29 stops.
        const QStringList want = strip + sequence.stops + QStringList{"txtTerm", "Command7"};
        EXPECT_EQ(tabFrom(find("Command7"), int(want.size())), want);
    }
}

TEST_F(AccessTest, ArrowKeysMoveWithinAnOptionGroup)
{
    panelsOf(*window).ShowPanel(QStringLiteral("impostazioni"));
    find("Option4")->setFocus(Qt::TabFocusReason);
    // Down moves focus to the next option of the group, from Option4 to Option5, then to Option6.
    // Only focus is checked here, not which option is selected.
    QTest::keyClick(find("Option4"), Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), find("Option5"));
    QTest::keyClick(find("Option5"), Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), find("Option6"));
}

TEST_F(AccessTest, EveryPanelsTabStopsAreAllItsFocusableControls)
{
    for (const CommandPanel* panel : panelsOf(*window).commandPanels()) {
        SCOPED_TRACE(panel->name().toStdString());
        std::set<QWidget*> focusable;
        // Only direct children of the panel's widget count. A control nested deeper is in neither
        // set.
        for (QWidget* control : panel->widget()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (control->focusPolicy() & Qt::TabFocus)
                focusable.insert(control);
        // The set comparison ignores order, which the reading-order test checks for some panels.
        const std::set<QWidget*> stops(panel->tabStops().begin(), panel->tabStops().end());
        EXPECT_EQ(stops, focusable);
        // A widget listed twice in tabStops collapses in the set, so the size check catches
        // duplicates.
        EXPECT_EQ(stops.size(), panel->tabStops().size());
    }
}

TEST_F(AccessTest, EnterAndSpacePressTheFocusedButton)
{
    int shown = 0;
    QObject::connect(find<QAbstractButton>("Command13"), &QAbstractButton::clicked, [&shown] { ++shown; });
    // Each of the three keys must emit clicked once, so the count ends at 3.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        find("Command13")->setFocus(Qt::TabFocusReason);
        QTest::keyClick(find("Command13"), key);
    }
    EXPECT_EQ(shown, 3);
    // Command13's click leaves the allarmi panel shown.
    EXPECT_TRUE(panelsOf(*window).panel(QStringLiteral("allarmi"))->isVisible());

    // The connect button too: Enter opens the port, Space closes it.
    find("Command7")->setFocus(Qt::TabFocusReason);
    // The connect button toggles the port: Return opens it, and the following Space closes it.
    QTest::keyClick(find("Command7"), Qt::Key_Return);
    EXPECT_TRUE(console->comm().PortOpen());
    QTest::keyClick(find("Command7"), Qt::Key_Space);
    EXPECT_FALSE(console->comm().PortOpen());
}

TEST_F(AccessTest, ThePaneKeepsTypedKeysAndTabLeavesIt)
{
    QPlainTextEdit* pane = find<QPlainTextEdit>("txtTerm");
    QStringList typed;
    // Records the characters the pane reports as typed, one entry per key.
    QObject::connect(&paneOf(*window), &ResponsePane::characterTyped,
                     [&typed](QChar c) { typed << QString(c); });
    pane->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(pane, QStringLiteral("ab"));
    EXPECT_EQ(typed, (QStringList{"a", "b"}));
    // Tab is not kept as a typed character; focus leaves the pane.
    QTest::keyClick(pane, Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), pane);
}

// The windows beyond the form: each shown as the operator meets it.
TEST(AddedWindowsAccess, EveryInputHasItsOwnName)
{
    FakeDeviceList devices;
    // One USB device is present, reached by both its device path and its by-id path.
    devices.present << FakeDeviceList::usb(QStringLiteral("/dev/ttyUSB0"),
                                           QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R-if00"),
                                           QStringLiteral("A1B2C3"));
    // The chooser is given port 1, the current device path, and an empty last argument.
    DeviceChooser chooser(devices, 1, QStringLiteral("/dev/ttyUSB0"), {});
    // Rows of four strings each. The progress window below is given the same count, 2.
    const QList<ProfileSendRow> rows{
        {QStringLiteral("Impostazioni varie"), QStringLiteral("CAMBIA PIN"), QStringLiteral("PIN123"),
         QStringLiteral("IN123")},
        {QStringLiteral("Allarmi"), QStringLiteral("Invia orario inizio"), QStringLiteral("P##105"),
         QStringLiteral("C#105")},
    };
    ProfileSendDialog send(rows, QStringLiteral("Nota"));
    ProfileStationDialog station(QStringLiteral("Stazione"), QStringLiteral("Nota"));
    ProfileSendProgress progress(2);
    const std::vector<std::pair<const char*, QWidget*>> windows{
        {"DeviceChooser", &chooser}, {"ProfileSendDialog", &send},
        {"ProfileStationDialog", &station}, {"ProfileSendProgress", &progress}};
    // Windows are shown one at a time and hidden after their check.
    for (const auto& [name, window] : windows) {
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window)) << name;
        const std::vector<Input> inputs = inputsOf(window);
        EXPECT_FALSE(inputs.empty()) << name;
        expectNamedOnce(inputs, name);
        window->hide();
    }
}

} // namespace
