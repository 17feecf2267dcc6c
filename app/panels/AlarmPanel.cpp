#include "app/panels/AlarmPanel.h"

#include "app/panels/PanelContext.h"
#include "commands/AlarmCommands.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>

using namespace panels;

namespace {

using widgets::kMsSansSerif;
using widgets::kTimesNewRoman;
constexpr Colour kScrollBar = systemColour(0);

constexpr PanelLook kLook{"allarmi", nullptr, rgb(128, 255, 255)};

// clang-format off
constexpr ControlRow kRows[] = {
    // kind          name        idx text                                                          left  top   width height font size  bold fill
    {ControlKind::Label,  "Label5",     0, "Impostazione soglie dei valori per invio allarme",            1080, 0,    4095, 255, kTimesNewRoman, 11.25, false},
    {ControlKind::Combo,  "soglia1",   -1, "4 m/s",                                                       360,  480,  1215, 360, kMsSansSerif, 9.75, true},
    {ControlKind::Label,  "Label1",     0, "Soglia 1",                                                    1680, 600,  735,  255, kMsSansSerif, 8.25, true},
    {ControlKind::Combo,  "soglia2",   -1, "7 m/s",                                                       360,  960,  1215, 360, kMsSansSerif, 9.75, true},
    {ControlKind::Label,  "Label2",     0, "Soglia 2",                                                    1680, 1080, 735,  255, kMsSansSerif, 8.25, true},
    {ControlKind::Button, "Command8",  -1, "Invio soglie velocita' vento",                                2520, 480,  1695, 735, kMsSansSerif, 8.25, true, kScrollBar},
    {ControlKind::Label,  "Label3",     0, "Quadranti direzione per attivare allarme",                    120,  1440, 3495, 255, kTimesNewRoman, 9.75, true},
    {ControlKind::Check,  "Check6",    -1, "Da Nord a Ovest",                                             480,  1680, 2055, 255, kTimesNewRoman, 9.75, true, {}, 0, true},
    {ControlKind::Check,  "Check7",    -1, "Da Ovest a Sud",                                              480,  1920, 1935, 255, kTimesNewRoman, 9.75, true, {}, 0, true},
    {ControlKind::Check,  "Check11",   -1, "Da Sud a Est",                                                480,  2160, 1935, 255, kTimesNewRoman, 9.75, true, {}, 0, true},
    {ControlKind::Check,  "Check14",   -1, "Da Est a Nord",                                               480,  2400, 1935, 255, kTimesNewRoman, 9.75, true, {}, 0, true},
    {ControlKind::Button, "Command6",  -1, "Invia soglia direzione vento",                                2520, 1800, 1695, 735, kMsSansSerif, 8.25, true, kScrollBar},
    {ControlKind::Label,  "Label10",    0, "Fascia oraria per invio allarmi SMS o immagine da webcam",    360,  2880, 5055, 255, kMsSansSerif, 8.25, true},
    {ControlKind::Combo,  "orario",     0, "10",                                                          600,  3120, 855,  360, kMsSansSerif, 9.75, true},
    {ControlKind::Button, "Command18", -1, "Invia orario inizio",                                         2040, 3120, 2175, 375, kMsSansSerif, 8.25, true, kScrollBar},
    {ControlKind::Combo,  "orario",     1, "15",                                                          600,  3720, 855,  360, kMsSansSerif, 9.75, true},
    {ControlKind::Button, "Command19", -1, "Invia orario fine",                                           2040, 3720, 2175, 375, kMsSansSerif, 8.25, true, kScrollBar},
};
// clang-format on

QHash<QString, QStringList> lists()
{
    const QStringList speeds = listEntries(commands::thresholdSpeeds());
    const QStringList hours = listEntries(commands::alarmHours());
    return {{QStringLiteral("soglia1"), speeds},
            {QStringLiteral("soglia2"), speeds},
            {QStringLiteral("orario_0"), hours},
            {QStringLiteral("orario_1"), hours}};
}

// The two hour combos have no label of their own: the heading above them
// and the buttons beside them say what they hold.
constexpr InputLabel kInputLabels[] = {
    {"soglia1", -1, "Label1", 0, nullptr},
    {"soglia2", -1, "Label2", 0, nullptr},
    {"orario", 0, nullptr, 0, "Fascia oraria allarmi, orario inizio", "Label10", 0},
    {"orario", 1, nullptr, 0, "Fascia oraria allarmi, orario fine", "Label10", 0},
};

constexpr TabStop kTabStops[] = {
    {"soglia1", -1}, {"soglia2", -1}, {"Command8", -1}, {"Check6", -1},   {"Check7", -1},   {"Check11", -1},
    {"Check14", -1}, {"Command6", -1}, {"orario", 0},   {"Command18", -1}, {"orario", 1},   {"Command19", -1},
};

} // namespace

std::span<const ControlRow> AlarmPanel::controlRows()
{
    return kRows;
}

AlarmPanel::AlarmPanel(PanelContext& context, QWidget* area, std::span<const ControlRow> rows)
    : CommandPanel(context, area, kLook, rows, lists())
{
    auto* soglia1 = require<QComboBox>("soglia1");
    auto* soglia2 = require<QComboBox>("soglia2");
    auto* check6 = require<QCheckBox>("Check6");
    auto* check7 = require<QCheckBox>("Check7");
    auto* check11 = require<QCheckBox>("Check11");
    auto* check14 = require<QCheckBox>("Check14");
    auto* start = require<QComboBox>("orario", 0);
    auto* end = require<QComboBox>("orario", 1);

    addCommand(require<QAbstractButton>("Command8"), Effect::Keeps, [=] {
        return built(commands::speedThresholds(bytesOf(soglia1), bytesOf(soglia2)));
    });
    addCommand(require<QAbstractButton>("Command6"), Effect::Keeps, [=] {
        return built(commands::directionQuadrants(check6->isChecked(), check7->isChecked(), check11->isChecked(),
                                                  check14->isChecked()));
    });
    addCommand(require<QAbstractButton>("Command18"), Effect::Keeps,
               [=] { return built(commands::alarmStartHour(bytesOf(start))); });
    addCommand(require<QAbstractButton>("Command19"), Effect::Keeps,
               [=] { return built(commands::alarmEndHour(bytesOf(end))); });
    nameInputs(kInputLabels);
    setTabStops(kTabStops);
}
