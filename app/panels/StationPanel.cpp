/*
 * Builds the station settings panel from a control table compiled into this file: unit of measure
 * options, the double alarm check box, clock buttons, the PIN box and the function check boxes.
 * The constructor first looks up every widget it needs by name. It then registers five buttons,
 * each with a lambda that reads those widgets only when its command is built, so a command carries
 * the panel's state at click time. Last, it names the PIN box for accessibility and sets the tab
 * order.
 */
#include "app/panels/StationPanel.h"

#include "app/panels/PanelContext.h"
#include "commands/FixedCommands.h"
#include "commands/StationCommands.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDate>
#include <QLineEdit>
#include <QRadioButton>
#include <QTime>

using namespace panels;

namespace {

using widgets::kMsSansSerif;
using widgets::kTimesNewRoman;
// Fill colours that the button rows below refer to.
constexpr Colour kActiveBorder = systemColour(10);
constexpr Colour kScrollBar = systemColour(0);

// Object name, window caption and background colour of the panel.
constexpr PanelLook kLook{"impostazioni", "Impostazioni varie", rgb(255, 224, 192)};

// clang-format off
constexpr ControlRow kRows[] = {
    // kind          name         idx text                                        left  top   width height font size  bold fill          max on
    {ControlKind::Option, "Option4",   -1, "Nodi",                                       480,  360,  975,  255, kTimesNewRoman, 9.75, true, {},            0, true},
    {ControlKind::Option, "Option5",   -1, "m/s",                                        480,  600,  975,  375, kTimesNewRoman, 9.75, true},
    {ControlKind::Option, "Option6",   -1, "KM/h",                                       480,  960,  975,  255, kTimesNewRoman, 9.75, true},
    {ControlKind::Button, "Command30", -1, "Imposta unita' misura",                      1680, 360,  1215, 855, kMsSansSerif, 9.75, true, kActiveBorder},
    {ControlKind::Check,  "Check5",    -1, "Attiva/Disattiva",                           840,  1440, 1935, 315, kTimesNewRoman, 11.25, false},
    {ControlKind::Button, "Command23", -1, "Doppio allarme SMS mattina e pomeriggio",    600,  1800, 2295, 495, kMsSansSerif, 8.25, true, kActiveBorder},
    {ControlKind::Button, "Command25",  1, "Imposta orologio interno",                   600,  2520, 2295, 375, kMsSansSerif, 8.25, true, kActiveBorder},
    {ControlKind::Button, "Command29", -1, "Leggi orologio interno",                     600,  3000, 2295, 375, kMsSansSerif, 8.25, true, kActiveBorder},
    {ControlKind::Button, "Command20", -1, "Test livello segnale GSM",                   600,  3600, 2295, 375, kMsSansSerif, 8.25, true, kActiveBorder},
    {ControlKind::Text,   "Text9",     -1, "123",                                        3480, 360,  615,  360, kMsSansSerif, 12,   true, {},            3},
    {ControlKind::Button, "Command22", -1, "CAMBIA PIN",                                 4320, 360,  1695, 375, kMsSansSerif, 8.25, true, kScrollBar},
    {ControlKind::Label,  "Label13",   -1, "Funzioni varie",                             3960, 960,  1575, 255, kMsSansSerif, 8.25, true},
    {ControlKind::Check,  "Check13",   -1, "Attiva aggiornamento web",                   3480, 1200, 2655, 225, kTimesNewRoman, 9.75, false},
    {ControlKind::Check,  "Check12",   -1, "Attiva dati su porta seriale",               3480, 1440, 2415, 225, kTimesNewRoman, 9.75, false},
    {ControlKind::Check,  "Check9",    -1, "TEST dati vento su display",                 3480, 1680, 2295, 255, kTimesNewRoman, 9,    false},
    {ControlKind::Check,  "Check8",    -1, "Invio SMS e Chiamate",                       3480, 1920, 2055, 255, kTimesNewRoman, 9,    false, {},           0, true},
    {ControlKind::Check,  "Check10",   -1, "Converti in Chiamata Lista 1 e 2",           3480, 2160, 2655, 255, kTimesNewRoman, 9,    false, {},           0, true},
    {ControlKind::Button, "Command4",  -1, "Invia Funzione",                             3720, 2520, 1935, 405, kTimesNewRoman, 12,   true, kScrollBar},
    {ControlKind::Button, "Command31", -1, "Attiva Radio VHF/LPD",                       3600, 3120, 2175, 375, kMsSansSerif, 8.25, true, kScrollBar},
    {ControlKind::Button, "Command26", -1, "Azzera contatori",                           3600, 3600, 2175, 375, kMsSansSerif, 8.25, true, kScrollBar},
    {ControlKind::Rect,   "",          -1, nullptr,                                      240,  240,  2895, 1095},
    {ControlKind::Rect,   "",          -1, nullptr,                                      240,  1320, 2895, 1095},
    {ControlKind::Rect,   "",          -1, nullptr,                                      240,  2400, 2895, 1095},
    {ControlKind::Rect,   "",          -1, nullptr,                                      3120, 240,  3135, 735},
    {ControlKind::Rect,   "",          -1, nullptr,                                      3120, 960,  3135, 2055},
};
// clang-format on

// Text9 has no label: it holds the new PIN that Command22 sends.
constexpr InputLabel kInputLabels[] = {
    {"Text9", -1, nullptr, 0, "Nuovo codice PIN"},
};

// Only focusable controls appear here. Label13 and the five frame rectangles are left out, and
// Command25 keeps the index 1 of its row.
constexpr TabStop kTabStops[] = {
    {"Option4", -1},   {"Option5", -1},   {"Option6", -1},   {"Command30", -1}, {"Check5", -1},
    {"Command23", -1}, {"Command25", 1},  {"Command29", -1}, {"Command20", -1}, {"Text9", -1},
    {"Command22", -1}, {"Check13", -1},   {"Check12", -1},   {"Check9", -1},    {"Check8", -1},
    {"Check10", -1},   {"Command4", -1},  {"Command31", -1}, {"Command26", -1},
};

} // namespace

// Default for the constructor's `rows`: the table above.
std::span<const ControlRow> StationPanel::controlRows()
{
    return kRows;
}

StationPanel::StationPanel(PanelContext& context, QWidget* area, std::span<const ControlRow> rows)
    : CommandPanel(context, area, kLook, rows)
{
    // The lambdas below capture these pointers by value ([=]), because these locals end with the
    // constructor and the commands run long after it.
    auto* option4 = require<QRadioButton>("Option4");
    auto* option5 = require<QRadioButton>("Option5");
    auto* option6 = require<QRadioButton>("Option6");
    auto* check5 = require<QCheckBox>("Check5");
    auto* text9 = require<QLineEdit>("Text9");
    auto* check8 = require<QCheckBox>("Check8");
    auto* check9 = require<QCheckBox>("Check9");
    auto* check10 = require<QCheckBox>("Check10");
    auto* check12 = require<QCheckBox>("Check12");
    auto* check13 = require<QCheckBox>("Check13");

    // All three option states are passed, not a chosen index, so the command builder decides the
    // unit from them.
    addCommand(require<QAbstractButton>("Command30"), Effect::Keeps, [=] {
        return built(commands::unitOfMeasure(option4->isChecked(), option5->isChecked(), option6->isChecked()));
    });
    addCommand(require<QAbstractButton>("Command23"), Effect::Keeps, [=] {
        // Sends the state of Check5, the check box that shares this button's frame (the second
        // rectangle).
        return built(commands::doubleAlarm(check5->isChecked()));
    });
    // Index 1 matches the row for Command25. The lambda captures nothing because it reads only the
    // system clock.
    addCommand(require<QAbstractButton>("Command25", 1), Effect::Keeps, [] {
        // Read the clock now, when the command is built to be sent: time
        // first, then date, in the forms the clock command reads.
        const std::string time = toBytes(QTime::currentTime().toString(QStringLiteral("HH.mm.ss")));
        // Both are zero-padded: five past nine and three seconds gives "09.05.03", and the date is
        // day/month/four-digit year.
        const std::string date = toBytes(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
        return built(commands::clockSetting(time, date));
    });
    addCommand(require<QAbstractButton>("Command22"), Effect::Keeps, [=] {
        // Sends Text9's current text as bytes. Its row limits it to 3 characters.
        return built(commands::pinChange(bytesOf(text9)));
    });
    addCommand(require<QAbstractButton>("Command4"), Effect::Keeps, [=] {
        // Each field takes the check box of the same name. Check5 is not among them, because it
        // belongs to the double alarm.
        commands::FunctionFlags flags;
        flags.check8 = check8->isChecked();
        flags.check12 = check12->isChecked();
        flags.check9 = check9->isChecked();
        flags.check10 = check10->isChecked();
        flags.check13 = check13->isChecked();
        return built(commands::functionFlags(flags));
    });
    // Here the accessible name is given as text, where the model-built panels pass kDescribed.
    nameInputs(kInputLabels);
    setTabStops(kTabStops);
}
