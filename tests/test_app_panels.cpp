// The panels, their buttons and their handlers, driven through the widgets.

#include "PanelsFixture.h"
#include "Presses.h"

#include "app/panels/AlarmPanel.h"
#include "app/panels/CommandPanel.h"
#include "app/panels/PanelContext.h"
#include "app/panels/SdCardPanel.h"
#include "app/panels/ServerPanel.h"
#include "app/panels/ServicePanel.h"
#include "app/panels/SettingsPanel.h"
#include "app/panels/UserListPanel.h"
#include "app/panels/VoiceMessagePanel.h"
#include "app/panels/WebPagePanel.h"
#include "app/panels/WebcamPanel.h"
#include "commands/AlarmCommands.h"
#include "commands/MediaCommands.h"
#include "commands/ServiceCommands.h"
#include "commands/WebCommands.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDate>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTime>

#include <set>
#include <span>
#include <stdexcept>

namespace {

// The ten panel names in the order they must appear among the window's children; the selector
// tests also walk this list to check that exactly one panel is visible after each switch.
const QStringList kPanelOrder{"setting", "sdcard", "messag", "webcam", "main",
                              "pagina_web", "internet", "utenti", "allarmi", "impostazioni"};

// An empty subclass, so these tests share the fixture's window, panels, sink, prompts, optionCode
// and the click, retype, find and textOf helpers.
class PanelsTest : public PanelsFixture {};

TEST_F(PanelsTest, EveryButtonDeliversItsTextsAtStart)
{
    // Every press starts from the start state, because nothing is typed between presses and each
    // press is checked on its own.
    for (const Press& press : pressesAtStart()) {
        SCOPED_TRACE(press.button);
        // The sink accumulates across clicks, so it is cleared before each press: the expectations
        // below then see exactly one sent text and one shown SMS for this button alone.
        sink.sent.clear();
        sink.shown.clear();
        click(QString::fromLatin1(press.button));
        EXPECT_EQ(sink.sent, std::vector<std::string>{press.text});
        EXPECT_EQ(sink.shown, std::vector<std::string>{press.sms});
        EXPECT_TRUE(sink.refusals.empty());
    }
}

TEST_F(PanelsTest, EveryPanelButtonIsWiredExceptTheOneWithoutAction)
{
    // Buttons not in the table: the clock (time-dependent), the upload (port
    // closed here) and Command15_1, which has no action.
    QStringList covered{"Command25_1", "Command105_1", "Command15_1"};
    // With the three buttons named above, the table's buttons make up the full list of buttons the
    // panels may hold.
    for (const Press& press : pressesAtStart())
        covered << QString::fromLatin1(press.button);
    // Only buttons inside the panels are counted; the selector buttons are children of the window
    // itself, so they are not counted here.
    int buttons = 0;
    for (const QString& panel : kPanelOrder)
        for (auto* button : panels->panel(panel)->findChildren<QPushButton*>()) {
            ++buttons;
            EXPECT_TRUE(covered.contains(button->objectName())) << button->objectName().toStdString();
        }
    // Equal counts, together with the check that each name is in the list, catch both a panel
    // button missing from the list and a listed name that has no widget.
    EXPECT_EQ(buttons, covered.size());

    // Neither click may send, show an SMS or open a prompt: Command15_1 has no action, and the
    // upload finds the port closed.
    click("Command15_1");
    click("Command105_1");
    EXPECT_TRUE(sink.sent.empty());
    EXPECT_TRUE(sink.shown.empty());
    EXPECT_TRUE(prompts.boxes.isEmpty());
}

TEST_F(PanelsTest, ClockSettingSendsThePcTimeAndDate)
{
    // The time is read before and after the click, so a minute that rolls over during the click
    // still matches one of the two readings.
    const QDateTime before = QDateTime::currentDateTime();
    click("Command25_1");
    const QDateTime after = QDateTime::currentDateTime();
    ASSERT_EQ(sink.sent.size(), 1u);
    const auto expected = [](const QDateTime& t) {
        // Ten digits: hour, minute, day, month and two-digit year. For example, a click at 09:30
        // gives a text starting "PO0930".
        return t.toString(QStringLiteral("HHmmddMMyy")).toStdString();
    };
    const std::string digits = sink.sent[0].substr(2);
    EXPECT_TRUE(digits == expected(before) || digits == expected(after)) << sink.sent[0];
    EXPECT_EQ(sink.sent[0], "PO" + digits);
    // The SMS form drops the leading P and ends with '#'.
    EXPECT_EQ(sink.shown, std::vector<std::string>{"O" + digits + "#"});
}

TEST_F(PanelsTest, StartStateShowsOnlyTheStartPicture)
{
    QStringList children;
    // Only direct children of the window are looked at, and their order is creation order, so the
    // panels must be created in kPanelOrder order.
    for (QObject* child : window.children())
        if (kPanelOrder.contains(child->objectName()))
            children << child->objectName();
    EXPECT_EQ(children, kPanelOrder);
    for (const QString& name : kPanelOrder) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_NE(panels->panel(name), nullptr);
        EXPECT_EQ(panels->panel(name)->isHidden(), name != "main");
        // All panels share one rectangle, so switching panels only changes which one is visible.
        EXPECT_EQ(panels->panel(name)->geometry(), twipsRect(120, 1560, 6495, 4215));
    }
    // "main" is a QLabel rather than a panel with controls; its pixmap size identifies the start
    // picture.
    auto* picture = qobject_cast<QLabel*>(panels->panel("main"));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->pixmap().size(), QSize(430, 254));
}

TEST_F(PanelsTest, CaptionsOfGroupBoxPanels)
{
    const std::vector<std::pair<QString, QString>> captions{
        {"setting", "Impostazioni di servizio"},
        {"sdcard", "Impostazione acquisizione dati su SD CARD"},
        {"webcam", "Impostazione Webcam"},
        {"pagina_web", "Impostazione aggiornamento pagina web"},
        {"utenti", "Gestione accesso utenti messaggio vocale e allarmi vento"},
        {"impostazioni", "Impostazioni varie"},
    };
    for (const auto& [name, caption] : captions) {
        auto* box = qobject_cast<QGroupBox*>(panels->panel(name));
        ASSERT_NE(box, nullptr) << name.toStdString();
        EXPECT_EQ(box->title(), caption);
        EXPECT_EQ(box->font().family(), "Times New Roman");
        EXPECT_DOUBLE_EQ(box->font().pointSizeF(), 11.25);
    }
    // These three panels are not group boxes, so the cast must fail for them.
    for (const QString name : {"messag", "internet", "allarmi"})
        EXPECT_EQ(qobject_cast<QGroupBox*>(panels->panel(name)), nullptr) << name.toStdString();
}

TEST_F(PanelsTest, SelectorButtonsShowTheirPanelAndHideAllOthers)
{
    const std::vector<std::tuple<QString, QString, QString, QRect>> selectors{
        {"Command12", "Impostazioni", "impostazioni", twipsRect(120, 840, 1575, 375)},
        {"Command2_1", "Server", "internet", twipsRect(1680, 840, 1575, 375)},
        {"Command3", "Utenti", "utenti", twipsRect(3240, 840, 1575, 375)},
        {"Command43", "SD CARD", "sdcard", twipsRect(4800, 840, 1575, 375)},
        {"Command41", "Messaggio", "messag", twipsRect(120, 1200, 1575, 375)},
        {"Command98_0", "Pagina Web", "pagina_web", twipsRect(1680, 1200, 1575, 375)},
        {"Command13", "Allarmi", "allarmi", twipsRect(3240, 1200, 1575, 375)},
        {"Command42", "Webcam", "webcam", twipsRect(4800, 1200, 1575, 375)},
    };
    // Each selector is a bold button parented to the window, not to any panel, with its own
    // caption and rectangle.
    for (const auto& [button, caption, shows, rect] : selectors) {
        SCOPED_TRACE(button.toStdString());
        auto* b = find<QPushButton>(button);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->parentWidget(), &window);
        EXPECT_EQ(b->text(), caption);
        EXPECT_EQ(b->geometry(), rect);
        EXPECT_TRUE(b->font().bold());
        // The second click on the same selector must leave its panel shown: selecting is not a
        // toggle.
        for (int twice = 0; twice < 2; ++twice) {
            b->click();
            for (const QString& name : kPanelOrder)
                EXPECT_EQ(panels->panel(name)->isHidden(), name != shows) << name.toStdString();
        }
    }
    // "setting" has no selector in the table above, so it is reached by name through ShowPanel.
    panels->ShowPanel("setting");
    for (const QString& name : kPanelOrder)
        EXPECT_EQ(panels->panel(name)->isHidden(), name != "setting") << name.toStdString();
    // Switching panels sends nothing to the port.
    EXPECT_TRUE(sink.sent.empty());
}

TEST_F(PanelsTest, SwitchingPanelsKeepsInputs)
{
    // Inputs are set on two different panels and then read back after other panels have been
    // shown. This proves that showing a panel only changes visibility and does not rebuild or
    // reset its controls.
    panels->ShowPanel("impostazioni");
    retype("Text9", "987");
    find<QCheckBox>("Check5")->setChecked(true);
    find<QRadioButton>("Option6")->click();
    panels->ShowPanel("allarmi");
    retype("soglia1", "8 m/s");
    panels->ShowPanel("setting");
    panels->ShowPanel("impostazioni");
    EXPECT_EQ(textOf("Text9"), "987");
    EXPECT_TRUE(find<QCheckBox>("Check5")->isChecked());
    EXPECT_TRUE(find<QRadioButton>("Option6")->isChecked());
    panels->ShowPanel("allarmi");
    EXPECT_EQ(textOf("soglia1"), "8 m/s");
}

TEST_F(PanelsTest, GeometryAndLookFollowTheTables)
{
    EXPECT_EQ(find("Text9")->geometry(), twipsRect(3480, 360, 615, 360));
    EXPECT_EQ(find("Command25_1")->geometry(), twipsRect(600, 2520, 2295, 375));
    EXPECT_EQ(find("orario_1")->geometry(), twipsRect(600, 3720, 855, 360));
    EXPECT_EQ(find("Text1_3")->geometry(), twipsRect(2280, 600, 615, 375));
    EXPECT_EQ(find("Option18")->geometry(), twipsRect(2760, 3960, 1935, 315));
    EXPECT_EQ(find("Picture2")->geometry(), twipsRect(4440, 360, 1695, 2295));
    EXPECT_EQ(find("Command89_0")->geometry(), twipsRect(360, 3000, 2175, 1095));

    // Fonts are set per control: Command4 is 12-point bold Times New Roman, while Check9 is
    // 9-point and not bold.
    const QFont font = find("Command4")->font();
    EXPECT_EQ(font.family(), "Times New Roman");
    EXPECT_DOUBLE_EQ(font.pointSizeF(), 12);
    EXPECT_TRUE(font.bold());
    EXPECT_DOUBLE_EQ(find("Check9")->font().pointSizeF(), 9);
    EXPECT_FALSE(find("Check9")->font().bold());

    // Captions are compared exactly, including the double space and the trailing space.
    EXPECT_EQ(find<QAbstractButton>("Command9")->text(), QString::fromUtf8("Visualizza N° utenti fonia"));
    EXPECT_EQ(find<QAbstractButton>("Command15_1")->text(), QString::fromUtf8("Visualizza  N° SMS inviati"));
    EXPECT_EQ(find<QAbstractButton>("Option11_1")->text(), "Lista SMS 1 ");
    EXPECT_EQ(find<QLabel>("Label4")->text(), "Velocita' media < =soglia aggiornamento dati  ogni 60 min");
    EXPECT_EQ(find<QLineEdit>("Text3_1")->echoMode(), QLineEdit::Password);

    const std::vector<std::pair<QString, int>> maxima{
        {"Text9", 3}, {"Text11_1", 10}, {"Text12", 4}, {"Text1_4", 3}, {"Text1_1", 3}, {"Text1_2", 3},
        {"Text1_3", 3}, {"Text4_1", 29}, {"Text2_1", 29}, {"Text3_1", 18}, {"Text5_1", 1},
        {"Text7_1", 29}, {"Text6", 2},
    };
    for (const auto& [name, maximum] : maxima)
        EXPECT_EQ(find<QLineEdit>(name)->maxLength(), maximum) << name.toStdString();

    auto* combo5 = find<QComboBox>("Combo5");
    // Sixteen entries, with the fifth entry ("5 minuti", index 4) selected at start.
    EXPECT_EQ(combo5->count(), 16);
    EXPECT_EQ(combo5->itemText(15), "60 minuti");
    EXPECT_EQ(combo5->currentText(), "5 minuti");
    EXPECT_EQ(combo5->currentIndex(), 4);
    EXPECT_EQ(find<QComboBox>("orario_0")->itemText(23), "23");
    EXPECT_EQ(find<QComboBox>("Combo3")->itemText(9), "9");
    EXPECT_EQ(find<QComboBox>("Combo7")->count(), 9);
}

TEST_F(PanelsTest, MaximumLengthsCutTypedText)
{
    // With a maximum of 3, only the first three characters of "12345" are kept.
    retype("Text9", "12345");
    EXPECT_EQ(textOf("Text9"), "123");
    retype("Text11_1", "333444555666");
    find<QRadioButton>("Option13_1")->click();
    retype("Text12", "98765");
    retype("Text6", "123");
    click("Command22");
    click("Command32_1");
    click("Command35_0");
    click("Command83_1");
    // The sent texts carry the cut values. Text11_1 keeps ten digits, 3334445556, after "PW3".
    // Text12 keeps 9876. Text6 keeps 12, and the rest of its field is padded with '#'.
    EXPECT_EQ(sink.sent, (std::vector<std::string>{"PIN123", "PW33334445556", "PS9876", "PPQ12########"}));
}

TEST_F(PanelsTest, OptionGroupsAreExclusivePerPanel)
{
    // At start every listed option is clear except Option4.
    for (const QString name : {"Option11_1", "Option12_1", "Option13_1", "Option14_1", "Option1", "Option2",
                                "Option3", "Option7", "Option8", "Option9", "Option15", "Option19", "Option18",
                                "Option5", "Option6"})
        EXPECT_FALSE(find<QRadioButton>(name)->isChecked()) << name.toStdString();
    EXPECT_TRUE(find<QRadioButton>("Option4")->isChecked());

    find<QRadioButton>("Option12_1")->click();
    find<QRadioButton>("Option7")->click();
    find<QRadioButton>("Option9")->click();
    find<QRadioButton>("Option5")->click();
    // Option5 clears Option4, so those two share a group.
    EXPECT_TRUE(find<QRadioButton>("Option12_1")->isChecked());
    EXPECT_TRUE(find<QRadioButton>("Option7")->isChecked());
    EXPECT_TRUE(find<QRadioButton>("Option9")->isChecked());
    EXPECT_FALSE(find<QRadioButton>("Option4")->isChecked());

    // Option14_1 clears Option12_1 and Option18 clears Option9, while Option7 stays checked. So
    // Option7 is in a different group from Option9 and Option18.
    find<QRadioButton>("Option14_1")->click();
    find<QRadioButton>("Option18")->click();
    EXPECT_FALSE(find<QRadioButton>("Option12_1")->isChecked());
    EXPECT_FALSE(find<QRadioButton>("Option9")->isChecked());
    EXPECT_TRUE(find<QRadioButton>("Option7")->isChecked());

    click("Command32_1");
    click("Command99_0");
    click("Command89_0");
    click("Command30");
    // Each sent text reflects the options still checked at this point, for example "PW4" after
    // Option14_1 replaced Option12_1.
    EXPECT_EQ(sink.sent, (std::vector<std::string>{"PW43331234567", "PC#4N9", "P###44", "P##1V9"}));
}

// optionCode is the fixture's string, and it is given to CommandSend by reference. A command that
// changes it therefore changes the texts that later commands on other panels build.
TEST_F(PanelsTest, OptionCodeIsSharedAcrossPanels)
{
    retype("Combo8", "Davis ");
    click("Command48");
    EXPECT_EQ(sink.sent.back(), "P##A9");
    EXPECT_EQ(sink.shown.back(), "C#A9");

    find<QCheckBox>("Check5")->setChecked(true);
    click("Command23");
    // With Check5 ticked, Command23 sets the shared code to "1". The next Command48 text then
    // carries that "1" right after "P##", unlike its first text.
    EXPECT_EQ(sink.sent.back(), "P##D19");
    EXPECT_EQ(optionCode, "1");
    click("Command48");
    EXPECT_EQ(sink.sent.back(), "P##1A9");
    EXPECT_EQ(sink.shown.back(), "C#1A9");

    retype("Combo8", "Seriale");
    click("Command48");
    retype("Combo10", "file php in root");
    click("Command38");
    // After these two clicks the shared code is "3", and Command38's text carries it.
    EXPECT_EQ(sink.sent.back(), "P##3L9");
    EXPECT_EQ(optionCode, "3");
}

TEST_F(PanelsTest, TypedComboTextIsComparedExactly)
{
    // Completion would turn "off" into the entry "OFF".
    retype("Combo6", "off");
    // The combo keeps exactly what was typed, lowercase included.
    EXPECT_EQ(textOf("Combo6"), "off");
    click("Command11");
    retype("Combo8", "davis");
    EXPECT_EQ(textOf("Combo8"), "davis");
    click("Command48");
    // Command11 with "off" sent nothing, so the only text sent is Command48's.
    EXPECT_EQ(sink.sent, std::vector<std::string>{"P##A9"});
    EXPECT_EQ(sink.shown, std::vector<std::string>{"C#A9"});
    // Typing and pressing added no entry: the combo still has its three resolutions.
    EXPECT_EQ(find<QComboBox>("Combo6")->count(), 3);

    retype("Combo6", "1280x960");
    click("Command11");
    EXPECT_EQ(sink.sent.back(), "P##0R9");
}

TEST_F(PanelsTest, DailyTransferResetsText8WhenNotTicked)
{
    // With Check16 unticked, Command47 overwrites Text8 with "0" before building, so the typed 5
    // never goes out.
    retype("Text8", "5");
    click("Command47");
    EXPECT_EQ(textOf("Text8"), "0");
    EXPECT_EQ(sink.sent.back(), "P##0Q3");

    find<QCheckBox>("Check16")->setChecked(true);
    retype("Text8", "42");
    click("Command47");
    // With Check16 ticked, the typed value is kept in the field and sent.
    EXPECT_EQ(textOf("Text8"), "42");
    EXPECT_EQ(sink.sent.back(), "P##42Q3");
    EXPECT_EQ(sink.shown.back(), "C#42Q3");
}

TEST_F(PanelsTest, RefusedPressesShowAWarningAndSendNothing)
{
    // Each typed value matches no entry in its combo. Each press is refused with a warning, giving
    // three refusals and nothing sent or shown.
    retype("Combo1", "xx");
    click("Command39");
    retype("Combo3", "ore");
    click("Command27");
    retype("Combo5", "minuti");
    click("Command1");
    EXPECT_TRUE(sink.sent.empty());
    EXPECT_TRUE(sink.shown.empty());
    EXPECT_EQ(sink.refusals.size(), 3u);
}

TEST_F(PanelsTest, TypedTextGoesOutInThePcCharacterSet)
{
    // The é is sent as the single byte 0xE9, which is é in Latin-1.
    retype("Text12", QString::fromUtf8("é1"));
    click("Command34");
    // The literal is split because "\xE91" would be read as one hex escape taking the 1 with it.
    EXPECT_EQ(sink.sent, std::vector<std::string>{"PC\xE9" "1"});
    EXPECT_EQ(sink.shown, std::vector<std::string>{"C\xE9" "1"});
}

TEST_F(PanelsTest, PanelsThatOutliveTheirOwnerNoLongerDeliver)
{
    // The button is looked up before the Panels object is destroyed. The click afterwards must
    // reach no handler that sends.
    QAbstractButton* button = find<QAbstractButton>("Command29");
    panels.reset();
    button->click();
    EXPECT_TRUE(sink.sent.empty());
}

// The command panel classes, each built from any control table.
struct PanelClass {
    const char* name;
    std::span<const panels::ControlRow> (*rows)();
    CommandPanel* (*make)(PanelContext&, QWidget*, std::span<const panels::ControlRow>);
};

// Turns each panel class's constructor into a plain function pointer, so one table can hold all
// nine classes.
template <typename P>
CommandPanel* makeFrom(PanelContext& context, QWidget* area, std::span<const panels::ControlRow> rows)
{
    return new P(context, area, rows);
}

// One entry for each panel in kPanelOrder except "main", which is a picture and has no control
// table.
const std::vector<PanelClass> kPanelClasses{
    {"setting", ServicePanel::controlRows, makeFrom<ServicePanel>},
    {"sdcard", SdCardPanel::controlRows, makeFrom<SdCardPanel>},
    {"messag", VoiceMessagePanel::controlRows, makeFrom<VoiceMessagePanel>},
    {"webcam", WebcamPanel::controlRows, makeFrom<WebcamPanel>},
    {"pagina_web", WebPagePanel::controlRows, makeFrom<WebPagePanel>},
    {"internet", ServerPanel::controlRows, makeFrom<ServerPanel>},
    {"utenti", UserListPanel::controlRows, makeFrom<UserListPanel>},
    {"allarmi", AlarmPanel::controlRows, makeFrom<AlarmPanel>},
    {"impostazioni", SettingsPanel::controlRows, makeFrom<SettingsPanel>},
};

class PanelTableTest : public PanelsFixture {
protected:
    // Built on the fixture's send, so panels built outside Panels use the same sending path.
    PanelContext context{send};
};

// The project builds RelWithDebInfo, which defines NDEBUG: no assert guards
// these lookups here, so what fails must fail by itself.
TEST_F(PanelTableTest, AControlMissingFromTheTableFailsWhenThePanelIsBuilt)
{
    using panels::ControlKind;
    // Every control that takes the focus is in the panel's Tab order and the
    // pictures are drawn into: without any of them no panel may be built.
    // A label may be missed only when it names no input.
    int required = 0;
    // Counts labels whose removal made the build throw, meaning labels that name an input.
    int labelsNaming = 0;
    // Each row of each table is removed in turn, one at a time, and the panel is built from what
    // is left.
    for (const PanelClass& panelClass : kPanelClasses) {
        const std::span<const panels::ControlRow> table = panelClass.rows();
        for (std::size_t drop = 0; drop < table.size(); ++drop) {
            const panels::ControlRow& row = table[drop];
            const QString control = panels::controlName(row.name, row.index);
            // Unnamed rows and drawn shapes are skipped, because no control lookup can miss them.
            if (control.isEmpty() || row.kind == ControlKind::Rect || row.kind == ControlKind::Line)
                continue;
            SCOPED_TRACE(std::string(panelClass.name) + " without " + control.toStdString());
            // A copy is altered, so the class's own table stays whole for the next drop.
            std::vector<panels::ControlRow> rows(table.begin(), table.end());
            rows.erase(rows.begin() + std::ptrdiff_t(drop));
            // A fresh parent for each attempt, so no widget left from an earlier build can satisfy
            // a lookup.
            QWidget area;
            try {
                panelClass.make(context, &area, rows);
                // Building succeeded, which is allowed only when the dropped row was a label.
                EXPECT_EQ(row.kind, ControlKind::Label) << "built without a control it needs";
            } catch (const std::logic_error& error) {
                const std::string message = error.what();
                EXPECT_NE(message.find(control.toStdString()), std::string::npos) << message;
                EXPECT_NE(message.find(panelClass.name), std::string::npos) << message;
                ++(row.kind == ControlKind::Label ? labelsNaming : required);
            }
        }
    }
    // 111 controls in Tab orders and one picture; 19 labels name an input.
    EXPECT_EQ(required, 112);
    EXPECT_EQ(labelsNaming, 19);
}

// Each unaltered table must build without throwing, and the panel must report the name its table
// entry gives.
TEST_F(PanelTableTest, EveryTableBuildsWhole)
{
    for (const PanelClass& panelClass : kPanelClasses) {
        QWidget area;
        CommandPanel* built = nullptr;
        EXPECT_NO_THROW(built = panelClass.make(context, &area, panelClass.rows())) << panelClass.name;
        ASSERT_NE(built, nullptr);
        EXPECT_EQ(built->name(), QString::fromLatin1(panelClass.name));
    }
}

// Collects the address of every registry entry, panel by panel, in the order each panel's
// commands() yields them.
std::vector<const PanelCommand*> everyCommand(Panels& panels)
{
    std::vector<const PanelCommand*> all;
    for (const CommandPanel* panel : panels.commandPanels())
        for (const PanelCommand& command : panel->commands())
            all.push_back(&command);
    return all;
}

// A built command is a variant. An OptionCommand wraps a Command, and an Outcome may itself hold
// one. Any other result, such as ServerSettings, gives null.
const commands::Command* commandOf(const BuiltCommand& built)
{
    if (const auto* option = std::get_if<commands::OptionCommand>(&built))
        return &option->command;
    if (const auto* outcome = std::get_if<commands::Outcome>(&built))
        return std::get_if<commands::Command>(outcome);
    return nullptr;
}

TEST_F(PanelsTest, RegistryNamesEveryCommandButtonOnceWithItsPanelAndCaption)
{
    // The registry must hold the clock, the upload and every pressed button, but not Command15_1,
    // which has no action.
    std::set<QString> want{"Command25_1", "Command105_1"};
    for (const Press& press : pressesAtStart())
        want.insert(QString::fromLatin1(press.button));

    std::set<QString> got;
    for (const CommandPanel* panel : panels->commandPanels()) {
        for (const PanelCommand& command : panel->commands()) {
            SCOPED_TRACE(command.objectName.toStdString());
            // insert reports false for a name already present, which catches an entry listed twice
            // across all panels.
            EXPECT_TRUE(got.insert(command.objectName).second) << "listed twice";
            ASSERT_NE(command.button, nullptr);
            EXPECT_EQ(command.button->objectName(), command.objectName);
            EXPECT_EQ(command.caption, command.button->text());
            EXPECT_EQ(command.panel, panel->name());
            EXPECT_EQ(command.button->parentWidget(), panel->widget());
            // A lookup by panel and name must return this very entry, not a copy.
            EXPECT_EQ(panels->command(command.panel, command.objectName), &command);
            EXPECT_TRUE(command.build);
        }
        // In the order of the panel's table: top of the list first.
        for (std::size_t i = 1; i < panel->commands().size(); ++i) {
            const QAbstractButton* before = panel->commands()[i - 1].button;
            const QAbstractButton* after = panel->commands()[i].button;
            EXPECT_LT(panel->widget()->children().indexOf(before), panel->widget()->children().indexOf(after));
        }
    }
    EXPECT_EQ(got, want);
    EXPECT_EQ(panels->command("utenti", "Command15_1"), nullptr);
    // An unknown panel name gives null rather than an entry from another panel.
    EXPECT_EQ(panels->command("nessuno", "Command29"), nullptr);
}

TEST_F(PanelsTest, BuildingSendsNothingAndGivesWhatAClickSends)
{
    for (const Press& press : pressesAtStart()) {
        SCOPED_TRACE(press.button);
        const PanelCommand* entry = nullptr;
        for (const PanelCommand* command : everyCommand(*panels))
            if (command->objectName == QLatin1String(press.button))
                entry = command;
        ASSERT_NE(entry, nullptr);
        // Building without a click must leave the sink untouched and must give the same text and
        // SMS that the click test above saw.
        const BuiltCommand built = entry->build();
        EXPECT_TRUE(sink.sent.empty());
        EXPECT_TRUE(sink.shown.empty());
        const commands::Command* command = commandOf(built);
        ASSERT_NE(command, nullptr);
        EXPECT_EQ(command->text, press.text);
        EXPECT_EQ(command->sms, press.sms);
    }
}

TEST_F(PanelsTest, RegistryMarksTheCommandsThatEraseOrReset)
{
    std::set<QString> destructive;
    for (const PanelCommand* command : everyCommand(*panels))
        if (command->destructive)
            destructive.insert(command->objectName);
    // Exactly these six entries are marked destructive; adding or unmarking one fails here.
    EXPECT_EQ(destructive, (std::set<QString>{"Command26", "Command86", "Command88_1", "Command36", "Command34",
                                              "Command89_0"}));
}

TEST_F(PanelsTest, ServerUploadIsMarkedAndItsBuildReadsTheFieldsNow)
{
    std::vector<const PanelCommand*> uploads;
    for (const PanelCommand* command : everyCommand(*panels))
        if (command->serverUpload)
            uploads.push_back(command);
    // Only one entry is marked as the server upload.
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0]->objectName, "Command105_1");

    retype("Text1_4", "192");
    retype("Text1_3", "7");
    retype("Text2_1", "utente");
    retype("Text3_1", "segreta");
    find<QRadioButton>("Option3")->setChecked(true);
    // build reads the fields at the moment of the call, so the values typed just above are the
    // ones returned. The first and last octets come from Text1_4 and Text1_3, while the two octets
    // not typed read "0".
    const BuiltCommand built = uploads[0]->build();
    const auto* settings = std::get_if<commands::ServerSettings>(&built);
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->octets, (std::array<std::string, 4>{"192", "0", "0", "7"}));
    EXPECT_EQ(settings->userName, "utente");
    EXPECT_EQ(settings->password, "segreta");
    EXPECT_EQ(settings->siteUrl, "stazionemeteo.it");
    EXPECT_EQ(settings->phpFile, "a");
    EXPECT_EQ(settings->directory, "stazionemeteo.it");
    // Checking Option3 selects Operator::Wind.
    EXPECT_EQ(settings->selected, commands::Operator::Wind);
    EXPECT_TRUE(sink.sent.empty());
}

TEST_F(PanelsTest, ClockCommandReadsTheClockWhenBuilt)
{
    const PanelCommand* clock = panels->command("impostazioni", "Command25_1");
    ASSERT_NE(clock, nullptr);
    const QDateTime before = QDateTime::currentDateTime();
    // The time is read inside build, so the text must match the clock just before or just after
    // the call.
    const BuiltCommand built = clock->build();
    const QDateTime after = QDateTime::currentDateTime();
    const commands::Command* command = commandOf(built);
    ASSERT_NE(command, nullptr);
    const auto expected = [](const QDateTime& t) { return "PO" + t.toString("HHmmddMMyy").toStdString(); };
    EXPECT_TRUE(command->text == expected(before) || command->text == expected(after)) << command->text;
}

TEST(PanelsRegistry, AsksForPanelsNotYetBuilt)
{
    QWidget window;
    std::string optionCode;
    ScriptedPrompts prompts;
    // Built in dependency order: the connection uses the port and the prompts, and send uses the
    // connection, the prompts and optionCode.
    MSComm1 comm;
    SerialConnection connection{comm, prompts};
    CommandSend send{connection, prompts, optionCode};
    Panels panels(&window, send);
    // Constructing Panels does not yet create the "utenti" widget.
    EXPECT_EQ(window.findChild<QWidget*>("utenti"), nullptr);
    // The first call builds all nine command panels, hidden, and attaches them to the window.
    const std::vector<const CommandPanel*> all = panels.commandPanels();
    ASSERT_EQ(all.size(), 9u);
    for (const CommandPanel* panel : all) {
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(panel->widget()->isHidden()) << panel->name().toStdString();
    }
    EXPECT_NE(window.findChild<QWidget*>("utenti"), nullptr);
    // Asking again builds nothing more.
    EXPECT_EQ(panels.commandPanels(), all);
}

TEST_F(PanelsTest, EveryListedComboEntryBuildsItsOwnCommand)
{
    // One combo, the panel that holds it, the button whose command reads it, and the entries it
    // must list.
    struct ComboCase {
        const char* panel;
        const char* combo;
        const char* button;
        std::vector<std::string> entries;
    };
    const std::vector<ComboCase> cases{
        {"allarmi", "soglia1", "Command8", commands::thresholdSpeeds()},
        {"allarmi", "soglia2", "Command8", commands::thresholdSpeeds()},
        {"allarmi", "orario_0", "Command18", commands::alarmHours()},
        {"allarmi", "orario_1", "Command19", commands::alarmHours()},
        {"pagina_web", "Combo2", "Command37", commands::windThresholds()},
        {"pagina_web", "Combo3", "Command27", commands::sendingHours()},
        {"pagina_web", "Combo4", "Command27", commands::sendingHours()},
        {"pagina_web", "Combo5", "Command1", commands::updateFrequencies()},
        {"webcam", "Combo6", "Command11", commands::webcamResolutions()},
        {"webcam", "Combo1", "Command39", commands::imageCompressions()},
        {"webcam", "Combo7", "Command28", commands::imageFrequencies()},
        {"setting", "Combo8", "Command48", commands::anemometerTypes()},
        {"setting", "Combo9", "Command49", commands::baseFunctions()},
        {"setting", "Combo10", "Command38", commands::phpFileLocations()},
    };
    int combos = 0;
    for (const CommandPanel* panel : panels->commandPanels())
        combos += int(panel->widget()->findChildren<QComboBox*>(QString(), Qt::FindDirectChildrenOnly).size());
    EXPECT_EQ(combos, int(cases.size()));

    for (const ComboCase& c : cases) {
        SCOPED_TRACE(c.combo);
        auto* combo = find<QComboBox>(c.combo);
        ASSERT_NE(combo, nullptr);
        ASSERT_EQ(combo->count(), int(c.entries.size()));
        const PanelCommand* command = panels->command(c.panel, c.button);
        ASSERT_NE(command, nullptr);
        std::set<std::string> texts;
        for (int i = 0; i < combo->count(); ++i) {
            EXPECT_EQ(combo->itemText(i).toStdString(), c.entries[std::size_t(i)]);
            // Selecting by index stands in for the user's choice, and build then reads it without
            // a click, so nothing is sent.
            combo->setCurrentIndex(i);
            const BuiltCommand result = command->build();
            const commands::Command* built = commandOf(result);
            ASSERT_NE(built, nullptr) << c.entries[std::size_t(i)];
            // insert fails on a repeated text, so two entries that build the same command are
            // reported with the entry and the text.
            EXPECT_TRUE(texts.insert(built->text).second) << c.entries[std::size_t(i)] << " gives " << built->text;
        }
    }
}

} // namespace
