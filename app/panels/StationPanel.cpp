#include "app/panels/StationPanel.h"

#include "app/panels/PanelContext.h"
#include "commands/FixedCommands.h"
#include "commands/StationCommands.h"

#include <QDate>
#include <QTime>

using namespace panels;

namespace {

constexpr const char* TNR = "Times New Roman";
constexpr const char* MSS = "MS Sans Serif";
constexpr Colour kActiveBorder = systemColour(10);
constexpr Colour kScrollBar = systemColour(0);

constexpr PanelLook kLook{"impostazioni", "Impostazioni varie", rgb(255, 224, 192)};

// clang-format off
constexpr Row kRows[] = {
    // kind          name         idx text                                        left  top   width height font size  bold fill          max on
    {Kind::Option, "Option4",   -1, "Nodi",                                       480,  360,  975,  255, TNR, 9.75, true, {},            0, true},
    {Kind::Option, "Option5",   -1, "m/s",                                        480,  600,  975,  375, TNR, 9.75, true},
    {Kind::Option, "Option6",   -1, "KM/h",                                       480,  960,  975,  255, TNR, 9.75, true},
    {Kind::Button, "Command30", -1, "Imposta unita' misura",                      1680, 360,  1215, 855, MSS, 9.75, true, kActiveBorder},
    {Kind::Check,  "Check5",    -1, "Attiva/Disattiva",                           840,  1440, 1935, 315, TNR, 11.25, false},
    {Kind::Button, "Command23", -1, "Doppio allarme SMS mattina e pomeriggio",    600,  1800, 2295, 495, MSS, 8.25, true, kActiveBorder},
    {Kind::Button, "Command25",  1, "Imposta orologio interno",                   600,  2520, 2295, 375, MSS, 8.25, true, kActiveBorder},
    {Kind::Button, "Command29", -1, "Leggi orologio interno",                     600,  3000, 2295, 375, MSS, 8.25, true, kActiveBorder},
    {Kind::Button, "Command20", -1, "Test livello segnale GSM",                   600,  3600, 2295, 375, MSS, 8.25, true, kActiveBorder},
    {Kind::Text,   "Text9",     -1, "123",                                        3480, 360,  615,  360, MSS, 12,   true, {},            3},
    {Kind::Button, "Command22", -1, "CAMBIA PIN",                                 4320, 360,  1695, 375, MSS, 8.25, true, kScrollBar},
    {Kind::Label,  "Label13",   -1, "Funzioni varie",                             3960, 960,  1575, 255, MSS, 8.25, true},
    {Kind::Check,  "Check13",   -1, "Attiva aggiornamento web",                   3480, 1200, 2655, 225, TNR, 9.75, false},
    {Kind::Check,  "Check12",   -1, "Attiva dati su porta seriale",               3480, 1440, 2415, 225, TNR, 9.75, false},
    {Kind::Check,  "Check9",    -1, "TEST dati vento su display",                 3480, 1680, 2295, 255, TNR, 9,    false},
    {Kind::Check,  "Check8",    -1, "Invio SMS e Chiamate",                       3480, 1920, 2055, 255, TNR, 9,    false, {},           0, true},
    {Kind::Check,  "Check10",   -1, "Converti in Chiamata Lista 1 e 2",           3480, 2160, 2655, 255, TNR, 9,    false, {},           0, true},
    {Kind::Button, "Command4",  -1, "Invia Funzione",                             3720, 2520, 1935, 405, TNR, 12,   true, kScrollBar},
    {Kind::Button, "Command31", -1, "Attiva Radio VHF/LPD",                       3600, 3120, 2175, 375, MSS, 8.25, true, kScrollBar},
    {Kind::Button, "Command26", -1, "Azzera contatori",                           3600, 3600, 2175, 375, MSS, 8.25, true, kScrollBar},
    {Kind::Rect,   "",          -1, nullptr,                                      240,  240,  2895, 1095},
    {Kind::Rect,   "",          -1, nullptr,                                      240,  1320, 2895, 1095},
    {Kind::Rect,   "",          -1, nullptr,                                      240,  2400, 2895, 1095},
    {Kind::Rect,   "",          -1, nullptr,                                      3120, 240,  3135, 735},
    {Kind::Rect,   "",          -1, nullptr,                                      3120, 960,  3135, 2055},
};
// clang-format on

} // namespace

StationPanel::StationPanel(PanelContext& context, QWidget* area)
    : CommandPanel(context, area, kLook, kRows)
{
    onPress("Command30", -1, [this] {
        context_.deliver(commands::unitOfMeasure(selected("Option4"), selected("Option5"),
                                                 selected("Option6")));
    });
    onPress("Command23", -1, [this] { context_.deliver(commands::doubleAlarm(ticked("Check5"))); });
    onPress("Command25", 1, [this] {
        // Time first, then date, in the forms the clock command reads.
        const std::string time = toBytes(QTime::currentTime().toString(QStringLiteral("HH.mm.ss")));
        const std::string date = toBytes(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
        context_.deliver(commands::clockSetting(time, date));
    });
    onPress("Command22", -1, [this] { context_.deliver(commands::pinChange(editText("Text9"))); });
    onPress("Command4", -1, [this] {
        commands::FunctionFlags flags;
        flags.check8 = ticked("Check8");
        flags.check12 = ticked("Check12");
        flags.check9 = ticked("Check9");
        flags.check10 = ticked("Check10");
        flags.check13 = ticked("Check13");
        context_.deliver(commands::functionFlags(flags));
    });
}
