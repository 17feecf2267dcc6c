#include "app/panels/SdCardPanel.h"

#include "widgets/Twips.h"
#include "app/panels/PanelContext.h"
#include "app/panels/Pictures.h"
#include "commands/MediaCommands.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

using namespace panels;

namespace {

using widgets::kMsSansSerif;
using widgets::kTimesNewRoman;

constexpr PanelLook kLook{"sdcard", "Impostazione acquisizione dati su SD CARD", rgb(255, 255, 192)};

// Text8 has no font on the form: "MS Sans Serif" 12, as the other digit boxes.
// clang-format off
constexpr ControlRow kRows[] = {
    // kind           name        idx text                                                               left  top   width height font size  bold fill
    {ControlKind::Label,   "Label2",      3, "Usare solo card superiori a 1Gb",                                 120,  240,  3135, 255, kMsSansSerif, 9.75, false},
    {ControlKind::Button,  "Command46",  -1, "Scarica dati da SDcard su server FTP",                            960,  600,  2415, 615, kMsSansSerif, 8.25, true, rgb(128, 255, 128)},
    {ControlKind::Button,  "Command87",   0, "STOP Acquisizione Estrazione SDCARD",                             960,  1320, 2415, 615, kMsSansSerif, 8.25, true, rgb(192, 192, 192)},
    {ControlKind::Button,  "Command86",  -1, "Formatta SDCARD Attenzione cancella dati",                        960,  2040, 2415, 615, kMsSansSerif, 8.25, true, rgb(255, 192, 192)},
    {ControlKind::Picture, "Picture2",   -1, nullptr,                                                           4440, 360,  1695, 2295},
    {ControlKind::Rect,    "Shape6",     -1, nullptr,                                                           120,  2880, 6255, 1095},
    {ControlKind::Label,   "Label2",      4, "Scarica automaticamente dati acquisiti giornalmente",             960,  2880, 4695, 255, kMsSansSerif, 9.75, false},
    {ControlKind::Text,    "Text8",      -1, "1",                                                               600,  3240, 375,  375, nullptr, 12, false},
    {ControlKind::Label,   "Label2",      2, "numero Email",                                                    240,  3720, 1335, 255, kMsSansSerif, 9.75, false},
    {ControlKind::Check,   "Check16",    -1, "Attiva ",                                                         2040, 3360, 855,  225, kTimesNewRoman, 9.75, true},
    {ControlKind::Button,  "Command47",  -1, "Attiva/disattiva trasferimento automatico dati quotidiano in FTP", 3360, 3360, 2415, 615, kMsSansSerif, 8.25, true, systemColour(0)},
    // Line: left, top, width, height hold x1, y1, x2, y2.
    {ControlKind::Line,    "Line6",      -1, nullptr,                                                           0,    2160, 0,    4200},
};
// clang-format on

constexpr InputLabel kInputLabels[] = {
    {"Text8", -1, "Label2", 2, nullptr, "Label2", 4},
};

constexpr TabStop kTabStops[] = {
    {"Command46", -1}, {"Command87", 0}, {"Command86", -1}, {"Text8", -1}, {"Check16", -1}, {"Command47", -1},
};

} // namespace

std::span<const ControlRow> SdCardPanel::controlRows()
{
    return kRows;
}

SdCardPanel::SdCardPanel(PanelContext& context, QWidget* area, std::span<const ControlRow> rows)
    : CommandPanel(context, area, kLook, rows)
{
    auto* picture = require<QLabel>("Picture2");
    picture->setPixmap(Pictures::sdCard(picture->size(), picture->devicePixelRatioF()));

    auto* check16 = require<QCheckBox>("Check16");
    auto* text8 = require<QLineEdit>("Text8");
    addCommand(require<QAbstractButton>("Command47"), Effect::Keeps, [=] {
        const commands::DailyTransfer transfer = commands::dailyTransfer(check16->isChecked(), bytesOf(text8));
        if (transfer.text8)
            text8->setText(fromBytes(*transfer.text8));
        return built(transfer.command);
    });
    nameInputs(kInputLabels);
    setTabStops(kTabStops);
}
