#include "app/panels/AlarmPanel.h"

#include "app/panels/PanelContext.h"
#include "commands/AlarmCommands.h"

using namespace panels;

namespace {

constexpr const char* TNR = "Times New Roman";
constexpr const char* MSS = "MS Sans Serif";
constexpr Colour kScrollBar = systemColour(0);

constexpr PanelLook kLook{"allarmi", nullptr, rgb(128, 255, 255)};

// clang-format off
constexpr Row kRows[] = {
    // kind          name        idx text                                                          left  top   width height font size  bold fill
    {Kind::Label,  "Label5",     0, "Impostazione soglie dei valori per invio allarme",            1080, 0,    4095, 255, TNR, 11.25, false},
    {Kind::Combo,  "soglia1",   -1, "4 m/s",                                                       360,  480,  1215, 360, MSS, 9.75, true},
    {Kind::Label,  "Label1",     0, "Soglia 1",                                                    1680, 600,  735,  255, MSS, 8.25, true},
    {Kind::Combo,  "soglia2",   -1, "7 m/s",                                                       360,  960,  1215, 360, MSS, 9.75, true},
    {Kind::Label,  "Label2",     0, "Soglia 2",                                                    1680, 1080, 735,  255, MSS, 8.25, true},
    {Kind::Button, "Command8",  -1, "Invio soglie velocita' vento",                                2520, 480,  1695, 735, MSS, 8.25, true, kScrollBar},
    {Kind::Label,  "Label3",     0, "Quadranti direzione per attivare allarme",                    120,  1440, 3495, 255, TNR, 9.75, true},
    {Kind::Check,  "Check6",    -1, "Da Nord a Ovest",                                             480,  1680, 2055, 255, TNR, 9.75, true, {}, 0, true},
    {Kind::Check,  "Check7",    -1, "Da Ovest a Sud",                                              480,  1920, 1935, 255, TNR, 9.75, true, {}, 0, true},
    {Kind::Check,  "Check11",   -1, "Da Sud a Est",                                                480,  2160, 1935, 255, TNR, 9.75, true, {}, 0, true},
    {Kind::Check,  "Check14",   -1, "Da Est a Nord",                                               480,  2400, 1935, 255, TNR, 9.75, true, {}, 0, true},
    {Kind::Button, "Command6",  -1, "Invia soglia direzione vento",                                2520, 1800, 1695, 735, MSS, 8.25, true, kScrollBar},
    {Kind::Label,  "Label10",    0, "Fascia oraria per invio allarmi SMS o immagine da webcam",    360,  2880, 5055, 255, MSS, 8.25, true},
    {Kind::Combo,  "orario",     0, "10",                                                          600,  3120, 855,  360, MSS, 9.75, true},
    {Kind::Button, "Command18", -1, "Invia orario inizio",                                         2040, 3120, 2175, 375, MSS, 8.25, true, kScrollBar},
    {Kind::Combo,  "orario",     1, "15",                                                          600,  3720, 855,  360, MSS, 9.75, true},
    {Kind::Button, "Command19", -1, "Invia orario fine",                                           2040, 3720, 2175, 375, MSS, 8.25, true, kScrollBar},
};
// clang-format on

QHash<QString, QStringList> lists()
{
    QStringList speeds;
    for (int i = 0; i <= 9; ++i)
        speeds << QStringLiteral("%1 m/s").arg(i);
    QStringList hours;
    for (int h = 0; h <= 23; ++h)
        hours << QStringLiteral("%1").arg(h, 2, 10, QLatin1Char('0'));
    return {{QStringLiteral("soglia1"), speeds},
            {QStringLiteral("soglia2"), speeds},
            {QStringLiteral("orario_0"), hours},
            {QStringLiteral("orario_1"), hours}};
}

} // namespace

AlarmPanel::AlarmPanel(PanelContext& context, QWidget* area)
    : CommandPanel(context, area, kLook, kRows, lists())
{
    onPress("Command8", -1, [this] {
        context_.deliver(commands::speedThresholds(comboText("soglia1"), comboText("soglia2")));
    });
    onPress("Command6", -1, [this] {
        context_.deliver(commands::directionQuadrants(ticked("Check6"), ticked("Check7"),
                                                      ticked("Check11"), ticked("Check14")));
    });
    onPress("Command18", -1, [this] { context_.deliver(commands::alarmStartHour(comboText("orario", 0))); });
    onPress("Command19", -1, [this] { context_.deliver(commands::alarmEndHour(comboText("orario", 1))); });
}
