#include "app/panels/ServerPanel.h"

#include "app/panels/PanelContext.h"
#include "app/panels/ServerSettingsUpload.h"

#include <QLineEdit>

using namespace panels;

namespace {

constexpr const char* TNR = "Times New Roman";
constexpr const char* MSS = "MS Sans Serif";
constexpr Colour kLightGrey = rgb(224, 224, 224);
constexpr Colour kPink = rgb(255, 192, 192);

constexpr PanelLook kLook{"internet", nullptr, rgb(192, 255, 192)};

// clang-format off
constexpr Row kRows[] = {
    // kind          name         idx text                                                     left  top   width height font size  bold fill        max
    {Kind::Label,  "Label2",      1, "Configurazione parametri per connessione web server",    720,  0,    4815, 375, MSS, 9.75, false},
    {Kind::Label,  "Label1",      1, "Numero IP del vostro server web",                        120,  360,  3015, 255, MSS, 9.75, false},
    {Kind::Text,   "Text1",       4, "0",                                                      120,  600,  615,  375, MSS, 13.5, true, {},         3},
    {Kind::Label,  "Label8",     -1, ".",                                                      720,  720,  255,  375, MSS, 13.5, true},
    {Kind::Text,   "Text1",       1, "0",                                                      840,  600,  615,  375, MSS, 13.5, true, {},         3},
    {Kind::Label,  "Label7",      1, ".",                                                      1440, 720,  255,  375, MSS, 13.5, true},
    {Kind::Text,   "Text1",       2, "0",                                                      1560, 600,  615,  375, MSS, 13.5, true, {},         3},
    {Kind::Label,  "Label6",     -1, ".",                                                      2160, 720,  255,  375, MSS, 13.5, true},
    {Kind::Text,   "Text1",       3, "0",                                                      2280, 600,  615,  375, MSS, 13.5, true, {},         3},
    {Kind::Label,  "Label5",      1, "URL del vostro sito web (senza www.)",                   240,  1200, 3375, 255, MSS, 9.75, false},
    {Kind::Text,   "Text4",       1, "stazionemeteo.it",                                       120,  1440, 4215, 375, MSS, 12,   false, {},        29},
    {Kind::Label,  "Label16",    -1, "User name del vostro server FTP",                        120,  1920, 3375, 255, MSS, 9.75, false},
    {Kind::Text,   "Text2",       1, "USER NAME SERVER WEB",                                   120,  2160, 4215, 375, MSS, 12,   false, {},        29},
    {Kind::Label,  "Label3",      1, "Password server o php file",                             240,  2640, 2415, 255, MSS, 9.75, false},
    {Kind::Text,   "Text3",       1, "password",                                               120,  2880, 2535, 375, MSS, 12,   false, {},        18},
    {Kind::Label,  "Label10",     1, "Nome file PHP",                                          2880, 2640, 1335, 495, MSS, 9.75, false},
    {Kind::Text,   "Text5",       1, "a",                                                      3480, 2880, 375,  375, MSS, 12,   false, {},         1},
    {Kind::Label,  "Label23",    -1, "Nome directory primaria del server",                     240,  3360, 3135, 255, MSS, 9.75, false},
    {Kind::Text,   "Text7",       1, "stazionemeteo.it",                                       120,  3720, 4215, 375, MSS, 12,   false, {},        29},
    {Kind::Button, "Command100",  1, "TEST  Aggiorna pagina web",                              3840, 360,  2535, 735, TNR, 9.75, true, kLightGrey},
    {Kind::Button, "Command105",  1, "Invia dati impostazione del server",                     4680, 1200, 1695, 735, TNR, 9.75, true, kPink},
    {Kind::Button, "Command99",   0, "Cambia Gestore Telefonico",                              4680, 2160, 1695, 855, TNR, 9.75, true, kLightGrey},
    {Kind::Option, "Option1",    -1, "TIM",                                                    4800, 3120, 975,  255, MSS, 9.75, false},
    {Kind::Option, "Option2",    -1, "VODAFONE",                                               4800, 3360, 1455, 255, MSS, 9.75, false},
    {Kind::Option, "Option3",    -1, "WIND",                                                   4800, 3600, 975,  255, MSS, 9.75, false},
    {Kind::Option, "Option7",    -1, "WIND.BIZ",                                               4800, 3840, 1455, 255, MSS, 9.75, false},
    // Lines: left, top, width, height hold x1, y1, x2, y2.
    {Kind::Line,   "Line3",      -1, nullptr,                                                  6480, 2040, 4560, 2040},
    {Kind::Line,   "Line4",      -1, nullptr,                                                  4560, 4200, 4560, 2040},
    {Kind::Line,   "Line5",      -1, nullptr,                                                  4560, 4200, 6480, 4200},
};
// clang-format on

} // namespace

ServerPanel::ServerPanel(PanelContext& context, QWidget* area)
    : CommandPanel(context, area, kLook, kRows)
{
    // The password is hidden while typed; what is sent is the text itself.
    edit("Text3", 1)->setEchoMode(QLineEdit::Password);

    onPress("Command99", 0, [this] { context_.deliver(commands::operatorChange(selectedOperator())); });
    onPress("Command105", 1, [this] { context_.upload().run(serverSettings()); });
}

commands::Operator ServerPanel::selectedOperator() const
{
    if (selected("Option1"))
        return commands::Operator::Tim;
    if (selected("Option2"))
        return commands::Operator::Vodafone;
    if (selected("Option3"))
        return commands::Operator::Wind;
    if (selected("Option7"))
        return commands::Operator::WindBiz;
    return commands::Operator::None;
}

commands::ServerSettings ServerPanel::serverSettings() const
{
    commands::ServerSettings settings;
    settings.selected = selectedOperator();
    settings.octets = {editText("Text1", 4), editText("Text1", 1), editText("Text1", 2),
                       editText("Text1", 3)};
    settings.userName = editText("Text2", 1);
    settings.password = editText("Text3", 1);
    settings.siteUrl = editText("Text4", 1);
    settings.phpFile = editText("Text5", 1);
    settings.directory = editText("Text7", 1);
    return settings;
}
