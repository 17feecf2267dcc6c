#include "app/panels/ServicePanel.h"

#include "app/panels/PanelContext.h"
#include "commands/ServiceCommands.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

using namespace panels;

namespace {

using widgets::kMsSansSerif;
using widgets::kTimesNewRoman;
constexpr Colour kPink = rgb(255, 192, 192);

constexpr PanelLook kLook{"setting", "Impostazioni di servizio", systemColour(11)};

// The combos, Label25 and Text6 have no font on the form: "MS Sans Serif"
// 9.75, and 12 for the digits of Text6.
// clang-format off
constexpr ControlRow kRows[] = {
    // kind          name        idx text                                          left  top   width height font     size  bold   fill   max
    {ControlKind::Combo,  "Combo8",    -1, "Peet Bross",                                  360,  360,  2175, 435, nullptr, 9.75, false},
    {ControlKind::Button, "Command48", -1, "Imposta tipo Anemometro",                     3600, 240,  2415, 375, kMsSansSerif,     8.25, true,  kPink},
    {ControlKind::Combo,  "Combo9",    -1, "VK2010",                                      360,  840,  2055, 435, nullptr, 9.75, false},
    {ControlKind::Button, "Command49", -1, "Imposta funzione base centralina",            3600, 720,  2415, 495, kMsSansSerif,     8.25, true,  kPink},
    {ControlKind::Combo,  "Combo10",   -1, "File php in root",                            360,  1320, 2895, 435, nullptr, 9.75, false},
    {ControlKind::Button, "Command38", -1, "Imposta posizione file php nel server web",   3600, 1320, 2415, 495, kMsSansSerif,     8.25, true,  kPink},
    {ControlKind::Label,  "Label25",   -1, "QNH-QFE=",                                    360,  1920, 1455, 375, nullptr, 9.75, false},
    {ControlKind::Text,   "Text6",     -1, "00",                                          1920, 1800, 375,  435, nullptr, 12,   false, {},    2},
    {ControlKind::Button, "Command83",  1, "Invia valore QNH-QFE",                        3600, 1920, 2415, 375, kMsSansSerif,     8.25, true,  kPink},
    {ControlKind::Button, "Command88",  1, "Annulla Deviazioni numero sim card",          360,  2400, 2415, 495, kMsSansSerif,     8.25, true,  kPink},
    {ControlKind::Button, "Command56", -1, "TEST RAM INTERNA",                            3600, 2400, 2415, 495, kMsSansSerif,     8.25, true,  kPink},
    {ControlKind::Button, "Command89",  0, "Cancella memoria selezionata",                360,  3000, 2175, 1095, kMsSansSerif,    8.25, true,  kPink},
    {ControlKind::Option, "Option8",   -1, "Utenti Messaggio",                            2760, 3000, 1935, 315, kTimesNewRoman,     9.75, false},
    {ControlKind::Option, "Option9",   -1, "Utenti SMS lista 1",                          2760, 3240, 1935, 315, kTimesNewRoman,     9.75, false},
    {ControlKind::Option, "Option15",  -1, "Utenti SMS lista 2",                          2760, 3480, 1935, 315, kTimesNewRoman,     9.75, false},
    {ControlKind::Option, "Option19",  -1, "Utenti SMS lista 3",                          2760, 3720, 1935, 315, kTimesNewRoman,     9.75, false},
    {ControlKind::Option, "Option18",  -1, "Utenti ch. lista 4",                          2760, 3960, 1935, 315, kTimesNewRoman,     9.75, false},
};
// clang-format on

QHash<QString, QStringList> lists()
{
    return {{QStringLiteral("Combo8"), listEntries(commands::anemometerTypes())},
            {QStringLiteral("Combo9"), listEntries(commands::baseFunctions())},
            {QStringLiteral("Combo10"), listEntries(commands::phpFileLocations())}};
}

// The three combos have no label: each is named by what its button sets.
constexpr InputLabel kInputLabels[] = {
    {"Combo8", -1, nullptr, 0, "Tipo anemometro"},
    {"Combo9", -1, nullptr, 0, "Funzione base centralina"},
    {"Combo10", -1, nullptr, 0, "Posizione file php nel server web"},
    {"Text6", -1, "Label25", -1, "QNH-QFE"},
};

constexpr TabStop kTabStops[] = {
    {"Combo8", -1},    {"Command48", -1}, {"Combo9", -1},   {"Command49", -1}, {"Combo10", -1},
    {"Command38", -1}, {"Text6", -1},     {"Command83", 1}, {"Command88", 1},  {"Command56", -1},
    {"Option8", -1},   {"Option9", -1},   {"Option15", -1}, {"Option19", -1},  {"Option18", -1},
    {"Command89", 0},
};

} // namespace

std::span<const ControlRow> ServicePanel::controlRows()
{
    return kRows;
}

ServicePanel::ServicePanel(PanelContext& context, QWidget* area, std::span<const ControlRow> rows)
    : CommandPanel(context, area, kLook, rows, lists())
{
    auto* combo8 = require<QComboBox>("Combo8");
    auto* combo9 = require<QComboBox>("Combo9");
    auto* combo10 = require<QComboBox>("Combo10");
    auto* text6 = require<QLineEdit>("Text6");
    auto* option8 = require<QRadioButton>("Option8");
    auto* option9 = require<QRadioButton>("Option9");
    auto* option15 = require<QRadioButton>("Option15");
    auto* option19 = require<QRadioButton>("Option19");
    auto* option18 = require<QRadioButton>("Option18");

    addCommand(require<QAbstractButton>("Command48"), Effect::Keeps, [=, this] {
        return built(commands::anemometerType(bytesOf(combo8), context_.optionCode()));
    });
    addCommand(require<QAbstractButton>("Command49"), Effect::Keeps, [=, this] {
        return built(commands::baseFunction(bytesOf(combo9), context_.optionCode()));
    });
    addCommand(require<QAbstractButton>("Command38"), Effect::Keeps, [=, this] {
        return built(commands::phpFileLocation(bytesOf(combo10), context_.optionCode()));
    });
    addCommand(require<QAbstractButton>("Command83", 1), Effect::Keeps,
               [=] { return built(commands::qnhQfe(bytesOf(text6))); });
    addCommand(require<QAbstractButton>("Command89", 0), Effect::Erases, [=] {
        return built(commands::memoryClearing(option8->isChecked(), option9->isChecked(), option15->isChecked(),
                                              option19->isChecked(), option18->isChecked()));
    });
    nameInputs(kInputLabels);
    setTabStops(kTabStops);
}
