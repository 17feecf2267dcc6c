#include "app/panels/VoiceMessagePanel.h"

#include "app/panels/PanelContext.h"
#include "commands/MediaCommands.h"

using namespace panels;

namespace {

constexpr const char* TNR = "Times New Roman";
constexpr const char* MSS = "MS Sans Serif";

constexpr PanelLook kLook{"messag", nullptr, rgb(255, 192, 128)};

// clang-format off
constexpr Row kRows[] = {
    // kind          name        idx text                                                         left  top   width height font size   bold fill
    {Kind::Label,  "Label21",   -1, "Impostazione parametri messaggio vocale",                    1440, 0,    3735, 255, TNR, 11.25, false},
    {Kind::Label,  "Label18",   -1, "Informazioni modificabili dal messaggio vocale telefonico",  720,  240,  5415, 255, TNR, 11.25, false},
    {Kind::Check,  "Check2",    -1, "Inserisci spot pubblicitario",                               2040, 600,  2775, 255, TNR, 9.75,  false},
    {Kind::Check,  "Check1",    -1, "Inserisci tensione sistema (per fotovoltaico)",              2040, 960,  3855, 255, TNR, 9.75,  false},
    {Kind::Check,  "Check19",   -1, "Inserisci umidita'",                                         2040, 1320, 2415, 255, TNR, 9.75,  false},
    {Kind::Check,  "Check3",    -1, "Inserisci pioggia giornaliera",                              2040, 1680, 2655, 255, TNR, 9.75,  false},
    {Kind::Check,  "Check4",    -1, "Inserisci temeratura max e min",                             2040, 2040, 3015, 315, TNR, 9.75,  false},
    {Kind::Check,  "Check15",   -1, "Inserisci pressione atmosferica",                            2040, 2400, 2895, 315, TNR, 9.75,  false},
    {Kind::Check,  "Check18",   -1, "Direzione in gradi (disattivo quadranti)",                   2040, 2760, 3495, 315, TNR, 9.75,  false},
    {Kind::Check,  "Check17",   -1, "Inserisci irraggiamento solare",                             2040, 3120, 2895, 315, TNR, 9.75,  false},
    {Kind::Button, "Command44", -1, "Invia comando Modifica messaggio vocale",                    1680, 3600, 3975, 495, MSS, 8.25,  true, systemColour(0)},
};
// clang-format on

} // namespace

VoiceMessagePanel::VoiceMessagePanel(PanelContext& context, QWidget* area)
    : CommandPanel(context, area, kLook, kRows)
{
    onPress("Command44", -1, [this] {
        commands::VoiceFlags flags;
        flags.check19 = ticked("Check19");
        flags.check2 = ticked("Check2");
        flags.check18 = ticked("Check18");
        flags.check15 = ticked("Check15");
        flags.check3 = ticked("Check3");
        flags.check1 = ticked("Check1");
        flags.check4 = ticked("Check4");
        flags.check17 = ticked("Check17");
        context_.deliver(commands::voiceMessage(flags));
    });
}
