#include "app/panels/ServerPanel.h"

#include "app/panels/PanelContext.h"
#include "app/panels/ServerSettingsUpload.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QRadioButton>

using namespace panels;

namespace {

using widgets::kMsSansSerif;
using widgets::kTimesNewRoman;
constexpr Colour kLightGrey = rgb(224, 224, 224);
constexpr Colour kPink = rgb(255, 192, 192);

constexpr PanelLook kLook{"internet", nullptr, rgb(192, 255, 192)};

// clang-format off
constexpr ControlRow kRows[] = {
    // kind          name         idx text                                                     left  top   width height font size  bold fill        max
    {ControlKind::Label,  "Label2",      1, "Configurazione parametri per connessione web server",    720,  0,    4815, 375, kMsSansSerif, 9.75, false},
    {ControlKind::Label,  "Label1",      1, "Numero IP del vostro server web",                        120,  360,  3015, 255, kMsSansSerif, 9.75, false},
    {ControlKind::Text,   "Text1",       4, "0",                                                      120,  600,  615,  375, kMsSansSerif, 13.5, true, {},         3},
    {ControlKind::Label,  "Label8",     -1, ".",                                                      720,  720,  255,  375, kMsSansSerif, 13.5, true},
    {ControlKind::Text,   "Text1",       1, "0",                                                      840,  600,  615,  375, kMsSansSerif, 13.5, true, {},         3},
    {ControlKind::Label,  "Label7",      1, ".",                                                      1440, 720,  255,  375, kMsSansSerif, 13.5, true},
    {ControlKind::Text,   "Text1",       2, "0",                                                      1560, 600,  615,  375, kMsSansSerif, 13.5, true, {},         3},
    {ControlKind::Label,  "Label6",     -1, ".",                                                      2160, 720,  255,  375, kMsSansSerif, 13.5, true},
    {ControlKind::Text,   "Text1",       3, "0",                                                      2280, 600,  615,  375, kMsSansSerif, 13.5, true, {},         3},
    {ControlKind::Label,  "Label5",      1, "URL del vostro sito web (senza www.)",                   240,  1200, 3375, 255, kMsSansSerif, 9.75, false},
    {ControlKind::Text,   "Text4",       1, "stazionemeteo.it",                                       120,  1440, 4215, 375, kMsSansSerif, 12,   false, {},        29},
    {ControlKind::Label,  "Label16",    -1, "User name del vostro server FTP",                        120,  1920, 3375, 255, kMsSansSerif, 9.75, false},
    {ControlKind::Text,   "Text2",       1, "USER NAME SERVER WEB",                                   120,  2160, 4215, 375, kMsSansSerif, 12,   false, {},        29},
    {ControlKind::Label,  "Label3",      1, "Password server o php file",                             240,  2640, 2415, 255, kMsSansSerif, 9.75, false},
    {ControlKind::Text,   "Text3",       1, "password",                                               120,  2880, 2535, 375, kMsSansSerif, 12,   false, {},        18},
    {ControlKind::Label,  "Label10",     1, "Nome file PHP",                                          2880, 2640, 1335, 495, kMsSansSerif, 9.75, false},
    {ControlKind::Text,   "Text5",       1, "a",                                                      3480, 2880, 375,  375, kMsSansSerif, 12,   false, {},         1},
    {ControlKind::Label,  "Label23",    -1, "Nome directory primaria del server",                     240,  3360, 3135, 255, kMsSansSerif, 9.75, false},
    {ControlKind::Text,   "Text7",       1, "stazionemeteo.it",                                       120,  3720, 4215, 375, kMsSansSerif, 12,   false, {},        29},
    {ControlKind::Button, "Command100",  1, "TEST  Aggiorna pagina web",                              3840, 360,  2535, 735, kTimesNewRoman, 9.75, true, kLightGrey},
    {ControlKind::Button, "Command105",  1, "Invia dati impostazione del server",                     4680, 1200, 1695, 735, kTimesNewRoman, 9.75, true, kPink},
    {ControlKind::Button, "Command99",   0, "Cambia Gestore Telefonico",                              4680, 2160, 1695, 855, kTimesNewRoman, 9.75, true, kLightGrey},
    {ControlKind::Option, "Option1",    -1, "TIM",                                                    4800, 3120, 975,  255, kMsSansSerif, 9.75, false},
    {ControlKind::Option, "Option2",    -1, "VODAFONE",                                               4800, 3360, 1455, 255, kMsSansSerif, 9.75, false},
    {ControlKind::Option, "Option3",    -1, "WIND",                                                   4800, 3600, 975,  255, kMsSansSerif, 9.75, false},
    {ControlKind::Option, "Option7",    -1, "WIND.BIZ",                                               4800, 3840, 1455, 255, kMsSansSerif, 9.75, false},
    // Lines: left, top, width, height hold x1, y1, x2, y2.
    {ControlKind::Line,   "Line3",      -1, nullptr,                                                  6480, 2040, 4560, 2040},
    {ControlKind::Line,   "Line4",      -1, nullptr,                                                  4560, 4200, 4560, 2040},
    {ControlKind::Line,   "Line5",      -1, nullptr,                                                  4560, 4200, 6480, 4200},
};
// clang-format on

// The four address boxes share one label: each is named by its place.
constexpr InputLabel kInputLabels[] = {
    {"Text1", 4, nullptr, 0, "Indirizzo IP del server, 1\u00B0 numero"},
    {"Text1", 1, nullptr, 0, "Indirizzo IP del server, 2\u00B0 numero"},
    {"Text1", 2, nullptr, 0, "Indirizzo IP del server, 3\u00B0 numero"},
    {"Text1", 3, nullptr, 0, "Indirizzo IP del server, 4\u00B0 numero"},
    {"Text4", 1, "Label5", 1, nullptr},
    {"Text2", 1, "Label16", -1, nullptr},
    {"Text3", 1, "Label3", 1, nullptr},
    {"Text5", 1, "Label10", 1, nullptr},
    {"Text7", 1, "Label23", -1, nullptr},
};

constexpr TabStop kTabStops[] = {
    {"Text1", 4},       {"Text1", 1},       {"Text1", 2},      {"Text1", 3},     {"Text4", 1},
    {"Text2", 1},       {"Text3", 1},       {"Text5", 1},      {"Text7", 1},     {"Command100", 1},
    {"Command105", 1},  {"Option1", -1},    {"Option2", -1},   {"Option3", -1},  {"Option7", -1},
    {"Command99", 0},
};

} // namespace

std::span<const ControlRow> ServerPanel::controlRows()
{
    return kRows;
}

ServerPanel::ServerPanel(PanelContext& context, QWidget* area, std::span<const ControlRow> rows)
    : CommandPanel(context, area, kLook, rows),
      octets_{require<QLineEdit>("Text1", 4), require<QLineEdit>("Text1", 1), require<QLineEdit>("Text1", 2),
              require<QLineEdit>("Text1", 3)},
      userName_(require<QLineEdit>("Text2", 1)),
      password_(require<QLineEdit>("Text3", 1)),
      siteUrl_(require<QLineEdit>("Text4", 1)),
      phpFile_(require<QLineEdit>("Text5", 1)),
      directory_(require<QLineEdit>("Text7", 1)),
      operators_{require<QRadioButton>("Option1"), require<QRadioButton>("Option2"),
                 require<QRadioButton>("Option3"), require<QRadioButton>("Option7")}
{
    // The password is hidden while typed; what is sent is the text itself.
    password_->setEchoMode(QLineEdit::Password);

    addCommand(require<QAbstractButton>("Command99", 0), Effect::Keeps,
               [this] { return built(commands::operatorChange(selectedOperator())); });
    addServerUpload(require<QAbstractButton>("Command105", 1), [this] { return serverSettings(); });
    nameInputs(kInputLabels);
    setTabStops(kTabStops);
}

commands::Operator ServerPanel::selectedOperator() const
{
    constexpr commands::Operator kOperators[] = {commands::Operator::Tim, commands::Operator::Vodafone,
                                                 commands::Operator::Wind, commands::Operator::WindBiz};
    for (std::size_t i = 0; i < operators_.size(); ++i)
        if (operators_[i]->isChecked())
            return kOperators[i];
    return commands::Operator::None;
}

commands::ServerSettings ServerPanel::serverSettings() const
{
    commands::ServerSettings settings;
    settings.selected = selectedOperator();
    for (std::size_t i = 0; i < octets_.size(); ++i)
        settings.octets[i] = bytesOf(octets_[i]);
    settings.userName = bytesOf(userName_);
    settings.password = bytesOf(password_);
    settings.siteUrl = bytesOf(siteUrl_);
    settings.phpFile = bytesOf(phpFile_);
    settings.directory = bytesOf(directory_);
    return settings;
}
