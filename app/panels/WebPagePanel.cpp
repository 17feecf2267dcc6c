#include "app/panels/WebPagePanel.h"

#include "app/panels/PanelContext.h"
#include "commands/WebCommands.h"

#include <QAbstractButton>
#include <QComboBox>

using namespace panels;

namespace {

using widgets::kMsSansSerif;
using widgets::kTimesNewRoman;
constexpr Colour kScrollBar = systemColour(0);

constexpr PanelLook kLook{"pagina_web", "Impostazione aggiornamento pagina web", rgb(128, 255, 128)};

// clang-format off
constexpr ControlRow kRows[] = {
    // kind          name        idx text                                                           left  top   width height font size  bold fill
    {ControlKind::Label,  "Label11",   -1, "Velocita' media => soglia aggiornamento dati  ogni 15 min",    120,  240,  5175, 255, kMsSansSerif, 9.75, false},
    {ControlKind::Label,  "Label4",    -1, "Velocita' media < =soglia aggiornamento dati  ogni 60 min",    120,  480,  5175, 255, kMsSansSerif, 9.75, false},
    {ControlKind::Combo,  "Combo2",    -1, "5 nodi",                                                       960,  840,  1095, 360, kMsSansSerif, 9.75, false},
    {ControlKind::Label,  "Label12",   -1, "Valore soglia",                                                840,  1200, 1335, 255, kMsSansSerif, 9.75, false},
    {ControlKind::Button, "Command37", -1, "Invio soglia vento filtro aggiornamento dati",                 2880, 840,  2415, 615, kTimesNewRoman, 9.75, true, kScrollBar},
    {ControlKind::Combo,  "Combo3",    -1, "9",                                                            120,  1680, 855,  360, kMsSansSerif, 9.75, false},
    {ControlKind::Label,  "Label14",   -1, "Orario inizio",                                                120,  2040, 1335, 255, kMsSansSerif, 9.75, false},
    {ControlKind::Combo,  "Combo4",    -1, "17",                                                           1560, 1680, 855,  360, kMsSansSerif, 9.75, false},
    {ControlKind::Label,  "Label15",   -1, "Orario fine",                                                  1560, 2040, 1335, 255, kMsSansSerif, 9.75, false},
    {ControlKind::Button, "Command27", -1, "Imposta fascia oraria invio dati su server",                   2880, 1680, 2415, 615, kTimesNewRoman, 9.75, true, kScrollBar},
    {ControlKind::Combo,  "Combo5",    -1, "5 minuti",                                                     720,  2640, 1335, 360, kMsSansSerif, 9.75, false},
    {ControlKind::Label,  "Label17",   -1, "Frequenza aggiornamento",                                      120,  3000, 2415, 495, kMsSansSerif, 9.75, false},
    {ControlKind::Button, "Command1",  -1, "Imposta frequenza aggiornamento pagina web",                   2880, 2520, 2415, 615, kTimesNewRoman, 9.75, true, kScrollBar},
    // Lines: left, top, width, height hold x1, y1, x2, y2.
    {ControlKind::Line,   "Line1",     -1, nullptr,                                                        0,    1560, 6480, 1560},
    {ControlKind::Line,   "Line2",     -1, nullptr,                                                        0,    2400, 6480, 2400},
};
// clang-format on

QHash<QString, QStringList> lists()
{
    const QStringList hours = listEntries(commands::sendingHours());
    return {{QStringLiteral("Combo2"), listEntries(commands::windThresholds())},
            {QStringLiteral("Combo3"), hours},
            {QStringLiteral("Combo4"), hours},
            {QStringLiteral("Combo5"), listEntries(commands::updateFrequencies())}};
}

constexpr InputLabel kInputLabels[] = {
    {"Combo2", -1, "Label12", -1, nullptr},
    {"Combo3", -1, "Label14", -1, nullptr},
    {"Combo4", -1, "Label15", -1, nullptr},
    {"Combo5", -1, "Label17", -1, nullptr},
};

constexpr TabStop kTabStops[] = {
    {"Combo2", -1}, {"Command37", -1}, {"Combo3", -1}, {"Combo4", -1},
    {"Command27", -1}, {"Combo5", -1}, {"Command1", -1},
};

} // namespace

std::span<const ControlRow> WebPagePanel::controlRows()
{
    return kRows;
}

WebPagePanel::WebPagePanel(PanelContext& context, QWidget* area, std::span<const ControlRow> rows)
    : CommandPanel(context, area, kLook, rows, lists())
{
    auto* combo2 = require<QComboBox>("Combo2");
    auto* combo3 = require<QComboBox>("Combo3");
    auto* combo4 = require<QComboBox>("Combo4");
    auto* combo5 = require<QComboBox>("Combo5");
    addCommand(require<QAbstractButton>("Command37"), Effect::Keeps,
               [=] { return built(commands::windThreshold(bytesOf(combo2))); });
    addCommand(require<QAbstractButton>("Command27"), Effect::Keeps,
               [=] { return built(commands::sendingWindow(bytesOf(combo3), bytesOf(combo4))); });
    addCommand(require<QAbstractButton>("Command1"), Effect::Keeps,
               [=] { return built(commands::updateFrequency(bytesOf(combo5))); });
    nameInputs(kInputLabels);
    setTabStops(kTabStops);
}
