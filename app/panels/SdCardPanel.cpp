#include "app/panels/SdCardPanel.h"

#include "widgets/Twips.h"
#include "app/panels/PanelContext.h"
#include "app/panels/Pictures.h"
#include "commands/MediaCommands.h"

#include <QLabel>
#include <QLineEdit>

using namespace panels;

namespace {

constexpr const char* TNR = "Times New Roman";
constexpr const char* MSS = "MS Sans Serif";

constexpr PanelLook kLook{"sdcard", "Impostazione acquisizione dati su SD CARD", rgb(255, 255, 192)};

// Text8 has no font on the form: "MS Sans Serif" 12, as the other digit boxes.
// clang-format off
constexpr Row kRows[] = {
    // kind           name        idx text                                                               left  top   width height font size  bold fill
    {Kind::Label,   "Label2",      3, "Usare solo card superiori a 1Gb",                                 120,  240,  3135, 255, MSS, 9.75, false},
    {Kind::Button,  "Command46",  -1, "Scarica dati da SDcard su server FTP",                            960,  600,  2415, 615, MSS, 8.25, true, rgb(128, 255, 128)},
    {Kind::Button,  "Command87",   0, "STOP Acquisizione Estrazione SDCARD",                             960,  1320, 2415, 615, MSS, 8.25, true, rgb(192, 192, 192)},
    {Kind::Button,  "Command86",  -1, "Formatta SDCARD Attenzione cancella dati",                        960,  2040, 2415, 615, MSS, 8.25, true, rgb(255, 192, 192)},
    {Kind::Picture, "Picture2",   -1, nullptr,                                                           4440, 360,  1695, 2295},
    {Kind::Rect,    "Shape6",     -1, nullptr,                                                           120,  2880, 6255, 1095},
    {Kind::Label,   "Label2",      4, "Scarica automaticamente dati acquisiti giornalmente",             960,  2880, 4695, 255, MSS, 9.75, false},
    {Kind::Text,    "Text8",      -1, "1",                                                               600,  3240, 375,  375, nullptr, 12, false},
    {Kind::Label,   "Label2",      2, "numero Email",                                                    240,  3720, 1335, 255, MSS, 9.75, false},
    {Kind::Check,   "Check16",    -1, "Attiva ",                                                         2040, 3360, 855,  225, TNR, 9.75, true},
    {Kind::Button,  "Command47",  -1, "Attiva/disattiva trasferimento automatico dati quotidiano in FTP", 3360, 3360, 2415, 615, MSS, 8.25, true, systemColour(0)},
    // Line: left, top, width, height hold x1, y1, x2, y2.
    {Kind::Line,    "Line6",      -1, nullptr,                                                           0,    2160, 0,    4200},
};
// clang-format on

} // namespace

SdCardPanel::SdCardPanel(PanelContext& context, QWidget* area)
    : CommandPanel(context, area, kLook, kRows)
{
    auto* picture = findControl<QLabel>(widget(), "Picture2");
    picture->setPixmap(Pictures::sdCard(picture->size()));

    onPress("Command47", -1, [this] {
        QLineEdit* text8 = edit("Text8");
        const commands::DailyTransfer transfer = commands::dailyTransfer(ticked("Check16"), toBytes(text8->text()));
        if (transfer.text8)
            text8->setText(fromBytes(*transfer.text8));
        context_.deliver(transfer.command);
    });
}
