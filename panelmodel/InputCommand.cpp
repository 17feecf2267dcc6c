/*
 * Maps each command button of the panels to a builder that reads the panel's inputs by objectName
 * and gives a BuiltCommand. Each kCommands row pairs a panel name and a button name, with its
 * member index, with two flags and a builder. The builders read flags and bytes from PanelValues,
 * and some also read the clock or the option code from BuildContext. caption and commandsOf look
 * the button up in the panel's control table, so its caption and its order come from its
 * ControlRow.
 */
#include "panelmodel/InputCommand.h"

#include "commands/AlarmCommands.h"
#include "commands/FixedCommands.h"
#include "commands/MediaCommands.h"
#include "commands/ServiceCommands.h"
#include "commands/SettingsCommands.h"
#include "commands/UserListCommands.h"
#include "commands/WebCommands.h"
#include "core/Windows1252.h"
#include "panelmodel/ControlRow.h"

#include <algorithm>

namespace panelmodel {

namespace {

// What a builder gave, as a build returns it. No command (std::nullopt)
// becomes an empty Outcome: nothing is sent.
BuiltCommand built(commands::Command command) { return commands::Outcome{std::move(command)}; }
BuiltCommand built(const std::optional<commands::Command>& command)
{
    return command ? built(*command) : BuiltCommand{commands::Outcome{}};
}
// An Outcome, refusal included, and an OptionCommand pass through unchanged. With these overloads
// every builder can end with built(...) whatever its command function returns.
BuiltCommand built(commands::Outcome outcome) { return outcome; }
BuiltCommand built(commands::OptionCommand command) { return command; }

// The names in this file are plain ASCII, so the Latin-1 conversion gives them unchanged.
QString key(const char* text) { return QString::fromLatin1(text); }

// impostazioni
BuiltCommand unitOfMeasure(PanelValues& v, const BuildContext&)
{
    return built(commands::unitOfMeasure(v.flag(key("Option4")), v.flag(key("Option5")), v.flag(key("Option6"))));
}
BuiltCommand doubleAlarm(PanelValues& v, const BuildContext&)
{
    return built(commands::doubleAlarm(v.flag(key("Check5"))));
}
BuiltCommand clockSetting(PanelValues&, const BuildContext& c)
{
    // The clock of the moment the command is built to be sent: time first,
    // then date, in the forms the clock command reads.
    const std::string time = Windows1252::encode(c.now.time().toString(QStringLiteral("HH.mm.ss"))).toStdString();
    // The time uses dots between two-digit fields, so 9:05:07 becomes 09.05.07. The date uses
    // two-digit day and month and a four-digit year, separated by slashes.
    const std::string date = Windows1252::encode(c.now.date().toString(QStringLiteral("dd/MM/yyyy"))).toStdString();
    return built(commands::clockSetting(time, date));
}
BuiltCommand pinChange(PanelValues& v, const BuildContext&)
{
    return built(commands::pinChange(v.bytes(key("Text9"))));
}
BuiltCommand functionFlags(PanelValues& v, const BuildContext&)
{
    // Each check box is copied into the field of the same name. Renaming a control therefore means
    // changing both the key and the field.
    commands::FunctionFlags flags;
    flags.check8 = v.flag(key("Check8"));
    flags.check12 = v.flag(key("Check12"));
    flags.check9 = v.flag(key("Check9"));
    flags.check10 = v.flag(key("Check10"));
    flags.check13 = v.flag(key("Check13"));
    return built(commands::functionFlags(flags));
}

// internet
commands::Operator selectedOperator(const PanelValues& v)
{
    // The options are tested in this order and the first selected one wins. With none selected the
    // operator is None, which both operatorChange and serverSettings receive.
    if (v.flag(key("Option1")))
        return commands::Operator::Tim;
    if (v.flag(key("Option2")))
        return commands::Operator::Vodafone;
    if (v.flag(key("Option3")))
        return commands::Operator::Wind;
    if (v.flag(key("Option7")))
        return commands::Operator::WindBiz;
    return commands::Operator::None;
}
BuiltCommand operatorChange(PanelValues& v, const BuildContext&)
{
    return built(commands::operatorChange(selectedOperator(v)));
}
BuiltCommand serverSettings(PanelValues& v, const BuildContext&)
{
    // This builder returns ServerSettings, not an Outcome, so delivery hands it to the paced
    // upload rather than writing it.
    commands::ServerSettings settings;
    settings.selected = selectedOperator(v);
    // Text1 index 4, 1, 2, 3: the address boxes from left to right.
    const char* const octets[] = {"Text1_4", "Text1_1", "Text1_2", "Text1_3"};
    // Octet i is read from octets[i], so Text1_4 fills the first octet and Text1_3 the last.
    for (std::size_t i = 0; i < settings.octets.size(); ++i)
        settings.octets[i] = v.bytes(key(octets[i]));
    settings.userName = v.bytes(key("Text2_1"));
    settings.password = v.bytes(key("Text3_1"));
    settings.siteUrl = v.bytes(key("Text4_1"));
    settings.phpFile = v.bytes(key("Text5_1"));
    settings.directory = v.bytes(key("Text7_1"));
    return settings;
}

// utenti
char listDigit(const PanelValues& v)
{
    // The three list options of utenti give the digit that both addNumber and removeNumber send
    // with Text11_1.
    return commands::listDigit(v.flag(key("Option12_1")), v.flag(key("Option13_1")), v.flag(key("Option14_1")));
}
BuiltCommand addNumber(PanelValues& v, const BuildContext&)
{
    return built(commands::addNumber(listDigit(v), v.bytes(key("Text11_1"))));
}
BuiltCommand removeNumber(PanelValues& v, const BuildContext&)
{
    return built(commands::removeNumber(listDigit(v), v.bytes(key("Text11_1"))));
}
BuiltCommand insertUserCode(PanelValues& v, const BuildContext&)
{
    return built(commands::insertUserCode(v.bytes(key("Text12"))));
}
BuiltCommand deleteUserCode(PanelValues& v, const BuildContext&)
{
    return built(commands::deleteUserCode(v.bytes(key("Text12"))));
}

// sdcard
BuiltCommand dailyTransfer(PanelValues& v, const BuildContext&)
{
    const commands::DailyTransfer transfer = commands::dailyTransfer(v.flag(key("Check16")), v.bytes(key("Text8")));
    // Of the builders here, only this one writes back to PanelValues. When the command function
    // returns a rewritten Text8, the box is set to it, decoded from Windows-1252, so the input
    // holds the value the command carries.
    if (transfer.text8)
        v.set(key("Text8"), Windows1252::decode(QByteArray::fromStdString(*transfer.text8)));
    return built(transfer.command);
}

// messag
BuiltCommand voiceMessage(PanelValues& v, const BuildContext&)
{
    commands::VoiceFlags flags;
    flags.check19 = v.flag(key("Check19"));
    flags.check2 = v.flag(key("Check2"));
    flags.check18 = v.flag(key("Check18"));
    flags.check15 = v.flag(key("Check15"));
    flags.check3 = v.flag(key("Check3"));
    flags.check1 = v.flag(key("Check1"));
    flags.check4 = v.flag(key("Check4"));
    flags.check17 = v.flag(key("Check17"));
    return built(commands::voiceMessage(flags));
}

// pagina_web
BuiltCommand windThreshold(PanelValues& v, const BuildContext&)
{
    return built(commands::windThreshold(v.bytes(key("Combo2"))));
}
BuiltCommand sendingWindow(PanelValues& v, const BuildContext&)
{
    return built(commands::sendingWindow(v.bytes(key("Combo3")), v.bytes(key("Combo4"))));
}
BuiltCommand updateFrequency(PanelValues& v, const BuildContext&)
{
    return built(commands::updateFrequency(v.bytes(key("Combo5"))));
}

// allarmi
BuiltCommand speedThresholds(PanelValues& v, const BuildContext&)
{
    return built(commands::speedThresholds(v.bytes(key("soglia1")), v.bytes(key("soglia2"))));
}
BuiltCommand directionQuadrants(PanelValues& v, const BuildContext&)
{
    return built(commands::directionQuadrants(v.flag(key("Check6")), v.flag(key("Check7")), v.flag(key("Check11")),
                                              v.flag(key("Check14"))));
}
BuiltCommand alarmStartHour(PanelValues& v, const BuildContext&)
{
    // The start and end hours are members 0 and 1 of the same indexed group orario.
    return built(commands::alarmStartHour(v.bytes(key("orario_0"))));
}
BuiltCommand alarmEndHour(PanelValues& v, const BuildContext&)
{
    return built(commands::alarmEndHour(v.bytes(key("orario_1"))));
}

// webcam
BuiltCommand webcamResolution(PanelValues& v, const BuildContext&)
{
    return built(commands::webcamResolution(v.bytes(key("Combo6"))));
}
BuiltCommand imageCompression(PanelValues& v, const BuildContext&)
{
    return built(commands::imageCompression(v.bytes(key("Combo1"))));
}
BuiltCommand imageFrequency(PanelValues& v, const BuildContext&)
{
    return built(commands::imageFrequency(v.bytes(key("Combo7"))));
}

// setting
BuiltCommand anemometerType(PanelValues& v, const BuildContext& c)
{
    // These three setting builders pass the stored option code from BuildContext on to their
    // command functions. The other builders here ignore it.
    return built(commands::anemometerType(v.bytes(key("Combo8")), c.optionCode));
}
BuiltCommand baseFunction(PanelValues& v, const BuildContext& c)
{
    return built(commands::baseFunction(v.bytes(key("Combo9")), c.optionCode));
}
BuiltCommand phpFileLocation(PanelValues& v, const BuildContext& c)
{
    return built(commands::phpFileLocation(v.bytes(key("Combo10")), c.optionCode));
}
BuiltCommand qnhQfe(PanelValues& v, const BuildContext&)
{
    return built(commands::qnhQfe(v.bytes(key("Text6"))));
}
BuiltCommand memoryClearing(PanelValues& v, const BuildContext&)
{
    // The five option buttons' states are passed in this order. Which of them is selected is
    // settled inside commands::memoryClearing.
    return built(commands::memoryClearing(v.flag(key("Option8")), v.flag(key("Option9")), v.flag(key("Option15")),
                                          v.flag(key("Option19")), v.flag(key("Option18"))));
}

// kErases and kUpload name the table's two boolean columns, so a true entry reads by its meaning
// and a false one is written as false.
constexpr bool kErases = true;
constexpr bool kUpload = true;

// clang-format off
constexpr InputCommand kCommands[] = {
    {"impostazioni", "Command30",  -1, false,   false,   unitOfMeasure},
    {"impostazioni", "Command23",  -1, false,   false,   doubleAlarm},
    {"impostazioni", "Command25",   1, false,   false,   clockSetting},
    {"impostazioni", "Command22",  -1, false,   false,   pinChange},
    {"impostazioni", "Command4",   -1, false,   false,   functionFlags},
    {"internet",     "Command99",   0, false,   false,   operatorChange},
    {"internet",     "Command105",  1, false,   kUpload, serverSettings},
    {"utenti",       "Command32",   1, false,   false,   addNumber},
    {"utenti",       "Command36",  -1, kErases, false,   removeNumber},
    {"utenti",       "Command35",   0, false,   false,   insertUserCode},
    {"utenti",       "Command34",  -1, kErases, false,   deleteUserCode},
    {"sdcard",       "Command47",  -1, false,   false,   dailyTransfer},
    {"messag",       "Command44",  -1, false,   false,   voiceMessage},
    {"pagina_web",   "Command37",  -1, false,   false,   windThreshold},
    {"pagina_web",   "Command27",  -1, false,   false,   sendingWindow},
    {"pagina_web",   "Command1",   -1, false,   false,   updateFrequency},
    {"allarmi",      "Command8",   -1, false,   false,   speedThresholds},
    {"allarmi",      "Command6",   -1, false,   false,   directionQuadrants},
    {"allarmi",      "Command18",  -1, false,   false,   alarmStartHour},
    {"allarmi",      "Command19",  -1, false,   false,   alarmEndHour},
    {"webcam",       "Command11",  -1, false,   false,   webcamResolution},
    {"webcam",       "Command39",  -1, false,   false,   imageCompression},
    {"webcam",       "Command28",  -1, false,   false,   imageFrequency},
    {"setting",      "Command48",  -1, false,   false,   anemometerType},
    {"setting",      "Command49",  -1, false,   false,   baseFunction},
    {"setting",      "Command38",  -1, false,   false,   phpFileLocation},
    {"setting",      "Command83",   1, false,   false,   qnhQfe},
    {"setting",      "Command89",   0, kErases, false,   memoryClearing},
};
// clang-format on

const ControlRow* rowOf(const InputCommand& command)
{
    // The result is null when the panel has no table or the button's objectName has no row in it.
    const PanelTable* table = panelTable(command.panel);
    return table ? findRow(table->rows, command.objectName()) : nullptr;
}

} // namespace

QString InputCommand::objectName() const
{
    // An index of -1 keeps the bare name, as in Command30. Index 1 joins it with an underscore, as
    // in Command25_1.
    return controlName(name, index);
}

QString InputCommand::caption() const
{
    // The result is empty when the button has no row or its row has no text.
    const ControlRow* row = rowOf(*this);
    return row && row->text ? QString::fromUtf8(row->text) : QString();
}

// A view of the static table, valid for the whole run of the program.
std::span<const InputCommand> inputCommands()
{
    return kCommands;
}

std::vector<const InputCommand*> commandsOf(const QString& panel)
{
    std::vector<const InputCommand*> found;
    // Only commands whose panel name equals panel are collected, in kCommands order.
    for (const InputCommand& command : kCommands)
        if (panel == QLatin1String(command.panel))
            found.push_back(&command);
    const PanelTable* table = panelTable(panel.toStdString());
    // Without a table for the panel, the commands keep kCommands order.
    if (table) {
        // A command's place is its row's offset within the panel's rows. Sorting by it lists the
        // buttons as the form's table does, and stable_sort keeps kCommands order for equal
        // places.
        const auto place = [&](const InputCommand* c) { return rowOf(*c) - table->rows.data(); };
        std::stable_sort(found.begin(), found.end(),
                         [&](const InputCommand* a, const InputCommand* b) { return place(a) < place(b); });
    }
    return found;
}

const InputCommand* findCommand(const QString& panel, const QString& objectName)
{
    // A linear scan: the first row that matches both the panel and the objectName wins.
    for (const InputCommand& command : kCommands)
        if (panel == QLatin1String(command.panel) && command.objectName() == objectName)
            return &command;
    // Reached when no command of that panel has that objectName, including when the panel is
    // unknown.
    return nullptr;
}

} // namespace panelmodel
