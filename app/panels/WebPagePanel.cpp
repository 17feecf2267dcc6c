#include "app/panels/WebPagePanel.h"

#include "app/panels/PanelContext.h"
#include "commands/WebCommands.h"

using namespace panels;

namespace {

constexpr const char* TNR = "Times New Roman";
constexpr const char* MSS = "MS Sans Serif";
constexpr Colour kScrollBar = systemColour(0);

constexpr PanelLook kLook{"pagina_web", "Impostazione aggiornamento pagina web", rgb(128, 255, 128)};

// clang-format off
constexpr Row kRows[] = {
    // kind          name        idx text                                                           left  top   width height font size  bold fill
    {Kind::Label,  "Label11",   -1, "Velocita' media => soglia aggiornamento dati  ogni 15 min",    120,  240,  5175, 255, MSS, 9.75, false},
    {Kind::Label,  "Label4",    -1, "Velocita' media < =soglia aggiornamento dati  ogni 60 min",    120,  480,  5175, 255, MSS, 9.75, false},
    {Kind::Combo,  "Combo2",    -1, "5 nodi",                                                       960,  840,  1095, 360, MSS, 9.75, false},
    {Kind::Label,  "Label12",   -1, "Valore soglia",                                                840,  1200, 1335, 255, MSS, 9.75, false},
    {Kind::Button, "Command37", -1, "Invio soglia vento filtro aggiornamento dati",                 2880, 840,  2415, 615, TNR, 9.75, true, kScrollBar},
    {Kind::Combo,  "Combo3",    -1, "9",                                                            120,  1680, 855,  360, MSS, 9.75, false},
    {Kind::Label,  "Label14",   -1, "Orario inizio",                                                120,  2040, 1335, 255, MSS, 9.75, false},
    {Kind::Combo,  "Combo4",    -1, "17",                                                           1560, 1680, 855,  360, MSS, 9.75, false},
    {Kind::Label,  "Label15",   -1, "Orario fine",                                                  1560, 2040, 1335, 255, MSS, 9.75, false},
    {Kind::Button, "Command27", -1, "Imposta fascia oraria invio dati su server",                   2880, 1680, 2415, 615, TNR, 9.75, true, kScrollBar},
    {Kind::Combo,  "Combo5",    -1, "5 minuti",                                                     720,  2640, 1335, 360, MSS, 9.75, false},
    {Kind::Label,  "Label17",   -1, "Frequenza aggiornamento",                                      120,  3000, 2415, 495, MSS, 9.75, false},
    {Kind::Button, "Command1",  -1, "Imposta frequenza aggiornamento pagina web",                   2880, 2520, 2415, 615, TNR, 9.75, true, kScrollBar},
    // Lines: left, top, width, height hold x1, y1, x2, y2.
    {Kind::Line,   "Line1",     -1, nullptr,                                                        0,    1560, 6480, 1560},
    {Kind::Line,   "Line2",     -1, nullptr,                                                        0,    2400, 6480, 2400},
};
// clang-format on

QHash<QString, QStringList> lists()
{
    QStringList knots;
    for (int i = 0; i <= 9; ++i)
        knots << QStringLiteral("%1 nodi").arg(i);
    QStringList hours;
    for (int h = 0; h <= 23; ++h)
        hours << QString::number(h);
    QStringList minutes{QStringLiteral("1 minuto")};
    for (int m : {2, 3, 4, 5, 6, 7, 8, 9, 10, 15, 20, 25, 30, 45, 60})
        minutes << QStringLiteral("%1 minuti").arg(m);
    return {{QStringLiteral("Combo2"), knots},
            {QStringLiteral("Combo3"), hours},
            {QStringLiteral("Combo4"), hours},
            {QStringLiteral("Combo5"), minutes}};
}

} // namespace

WebPagePanel::WebPagePanel(PanelContext& context, QWidget* area)
    : CommandPanel(context, area, kLook, kRows, lists())
{
    onPress("Command37", -1, [this] { context_.deliver(commands::windThreshold(comboText("Combo2"))); });
    onPress("Command27", -1, [this] {
        context_.deliver(commands::sendingWindow(comboText("Combo3"), comboText("Combo4")));
    });
    onPress("Command1", -1, [this] { context_.deliver(commands::updateFrequency(comboText("Combo5"))); });
}
