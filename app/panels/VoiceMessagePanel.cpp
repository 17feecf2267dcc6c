#include "app/panels/VoiceMessagePanel.h"

#include "app/panels/PanelContext.h"
#include "commands/MediaCommands.h"

#include <QAbstractButton>
#include <QCheckBox>

using namespace panels;

namespace {

using widgets::kMsSansSerif;
using widgets::kTimesNewRoman;

constexpr PanelLook kLook{"messag", nullptr, rgb(255, 192, 128)};

// clang-format off
constexpr ControlRow kRows[] = {
    // kind          name        idx text                                                         left  top   width height font size   bold fill
    {ControlKind::Label,  "Label21",   -1, "Impostazione parametri messaggio vocale",                    1440, 0,    3735, 255, kTimesNewRoman, 11.25, false},
    {ControlKind::Label,  "Label18",   -1, "Informazioni modificabili dal messaggio vocale telefonico",  720,  240,  5415, 255, kTimesNewRoman, 11.25, false},
    {ControlKind::Check,  "Check2",    -1, "Inserisci spot pubblicitario",                               2040, 600,  2775, 255, kTimesNewRoman, 9.75,  false},
    {ControlKind::Check,  "Check1",    -1, "Inserisci tensione sistema (per fotovoltaico)",              2040, 960,  3855, 255, kTimesNewRoman, 9.75,  false},
    {ControlKind::Check,  "Check19",   -1, "Inserisci umidita'",                                         2040, 1320, 2415, 255, kTimesNewRoman, 9.75,  false},
    {ControlKind::Check,  "Check3",    -1, "Inserisci pioggia giornaliera",                              2040, 1680, 2655, 255, kTimesNewRoman, 9.75,  false},
    {ControlKind::Check,  "Check4",    -1, "Inserisci temeratura max e min",                             2040, 2040, 3015, 315, kTimesNewRoman, 9.75,  false},
    {ControlKind::Check,  "Check15",   -1, "Inserisci pressione atmosferica",                            2040, 2400, 2895, 315, kTimesNewRoman, 9.75,  false},
    {ControlKind::Check,  "Check18",   -1, "Direzione in gradi (disattivo quadranti)",                   2040, 2760, 3495, 315, kTimesNewRoman, 9.75,  false},
    {ControlKind::Check,  "Check17",   -1, "Inserisci irraggiamento solare",                             2040, 3120, 2895, 315, kTimesNewRoman, 9.75,  false},
    {ControlKind::Button, "Command44", -1, "Invia comando Modifica messaggio vocale",                    1680, 3600, 3975, 495, kMsSansSerif, 8.25,  true, systemColour(0)},
};
// clang-format on

constexpr TabStop kTabStops[] = {
    {"Check2", -1},  {"Check1", -1},  {"Check19", -1}, {"Check3", -1},    {"Check4", -1},
    {"Check15", -1}, {"Check18", -1}, {"Check17", -1}, {"Command44", -1},
};

} // namespace

std::span<const ControlRow> VoiceMessagePanel::controlRows()
{
    return kRows;
}

VoiceMessagePanel::VoiceMessagePanel(PanelContext& context, QWidget* area, std::span<const ControlRow> rows)
    : CommandPanel(context, area, kLook, rows)
{
    auto* check1 = require<QCheckBox>("Check1");
    auto* check2 = require<QCheckBox>("Check2");
    auto* check3 = require<QCheckBox>("Check3");
    auto* check4 = require<QCheckBox>("Check4");
    auto* check15 = require<QCheckBox>("Check15");
    auto* check17 = require<QCheckBox>("Check17");
    auto* check18 = require<QCheckBox>("Check18");
    auto* check19 = require<QCheckBox>("Check19");
    addCommand(require<QAbstractButton>("Command44"), Effect::Keeps, [=] {
        commands::VoiceFlags flags;
        flags.check19 = check19->isChecked();
        flags.check2 = check2->isChecked();
        flags.check18 = check18->isChecked();
        flags.check15 = check15->isChecked();
        flags.check3 = check3->isChecked();
        flags.check1 = check1->isChecked();
        flags.check4 = check4->isChecked();
        flags.check17 = check17->isChecked();
        return built(commands::voiceMessage(flags));
    });
    // Only check boxes and a button: each is named by its caption.
    nameInputs({});
    setTabStops(kTabStops);
}
