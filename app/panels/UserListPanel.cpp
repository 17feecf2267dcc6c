#include "app/panels/UserListPanel.h"

#include "app/panels/PanelContext.h"
#include "commands/UserListCommands.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QRadioButton>

using namespace panels;

namespace {

using widgets::kMsSansSerif;
using widgets::kTimesNewRoman;
constexpr Colour kScrollBar = systemColour(0);

constexpr PanelLook kLook{"utenti", "Gestione accesso utenti messaggio vocale e allarmi vento",
                          rgb(192, 255, 255)};

// Text12 has no font on the form: "MS Sans Serif" 12, as the other digit boxes.
// clang-format off
constexpr ControlRow kRows[] = {
    // kind          name        idx text                                          left  top   width height font size  bold fill        max
    {ControlKind::Button, "Command9",  -1, "Visualizza N° utenti fonia",                  120,  240,  2415, 375, kMsSansSerif, 8.25, true, kScrollBar},
    {ControlKind::Button, "Command10", -1, "Visualizza N° utenti lista 1",                120,  720,  2415, 375, kMsSansSerif, 8.25, true, kScrollBar},
    {ControlKind::Button, "Command14", -1, "Visualizza N° utenti lista 2",                120,  1200, 2415, 375, kMsSansSerif, 8.25, true, kScrollBar},
    {ControlKind::Button, "Command17", -1, "Visualizza N° utenti lista 3",                120,  1680, 2415, 375, kMsSansSerif, 8.25, true, kScrollBar},
    {ControlKind::Button, "Command21", -1, "Visualizza N° utenti lista 4",                120,  2160, 2415, 375, kMsSansSerif, 8.25, true, kScrollBar},
    {ControlKind::Button, "Command15",  1, "Visualizza  N° SMS inviati",                  120,  2640, 2415, 375, kMsSansSerif, 8.25, true, kScrollBar},
    {ControlKind::Button, "Command24", -1, "Escludi controllo utente",                    120,  3120, 2415, 375, kMsSansSerif, 8.25, true, kScrollBar},
    {ControlKind::Button, "Command16", -1, "Inserisci controllo utente",                  120,  3600, 2415, 375, kMsSansSerif, 8.25, true, kScrollBar},
    {ControlKind::Label,  "Labe10",     1, "Inserimento numero lista SMS/chiamate",       2880, 360,  3375, 255, kTimesNewRoman, 9.75, true},
    {ControlKind::Label,  "Labe10",     0, "Ogni lista massimo 25 numeri telefonici",     3000, 600,  3255, 255, kTimesNewRoman, 9.75, false},
    {ControlKind::Text,   "Text11",     1, "3331234567",                                  4440, 840,  1695, 375, kMsSansSerif, 12,   true, {},         10},
    {ControlKind::Option, "Option11",   1, "Lista SMS 1 ",                                2760, 1080, 1575, 255, kMsSansSerif, 8.25, true},
    {ControlKind::Option, "Option12",   1, "Lista SMS 2",                                 2760, 1440, 1575, 255, kMsSansSerif, 8.25, true},
    {ControlKind::Option, "Option13",   1, "Lista CH 3",                                  2760, 1800, 1335, 255, kMsSansSerif, 8.25, true},
    {ControlKind::Option, "Option14",   1, "Lista SMS 4",                                 2760, 2160, 1575, 255, kMsSansSerif, 8.25, true},
    {ControlKind::Button, "Command32",  1, "Invia numero nella lista selezionata",        4320, 1320, 2055, 495, kMsSansSerif, 8.25, true, kScrollBar},
    {ControlKind::Button, "Command36", -1, "Cancella numero dalla lista selezionata",     4320, 1920, 2055, 495, kMsSansSerif, 8.25, true, kScrollBar},
    {ControlKind::Label,  "Labe10",     2, "Inserimento numero utente fonia",             3240, 2640, 2775, 255, kTimesNewRoman, 9.75, true},
    {ControlKind::Label,  "Label24",   -1, "Max 4 cifre",                                 2880, 2880, 975,  255, kTimesNewRoman, 9.75, false},
    {ControlKind::Text,   "Text12",    -1, "",                                            2880, 3240, 735,  435, nullptr, 12, false, {},      4},
    {ControlKind::Button, "Command35",  0, "Inserisci utente",                            3840, 3240, 1215, 495, kMsSansSerif, 8.25, true, kScrollBar},
    {ControlKind::Button, "Command34", -1, "Cancella utente",                             5160, 3240, 1095, 495, kMsSansSerif, 8.25, true, kScrollBar},
    {ControlKind::Rect,   "",          -1, nullptr,                                       2640, 2640, 3735, 1335},
};
// clang-format on

constexpr InputLabel kInputLabels[] = {
    {"Text11", 1, "Labe10", 1, nullptr, "Labe10", 0},
    {"Text12", -1, "Label24", -1, "Inserimento numero utente fonia", "Label24", -1},
};

constexpr TabStop kTabStops[] = {
    {"Command9", -1},  {"Command10", -1}, {"Command14", -1}, {"Command17", -1}, {"Command21", -1},
    {"Command15", 1},  {"Command24", -1}, {"Command16", -1}, {"Text11", 1},     {"Option11", 1},
    {"Option12", 1},   {"Option13", 1},   {"Option14", 1},   {"Command32", 1},  {"Command36", -1},
    {"Text12", -1},    {"Command35", 0},  {"Command34", -1},
};

} // namespace

std::span<const ControlRow> UserListPanel::controlRows()
{
    return kRows;
}

UserListPanel::UserListPanel(PanelContext& context, QWidget* area, std::span<const ControlRow> rows)
    : CommandPanel(context, area, kLook, rows),
      option12_(require<QRadioButton>("Option12", 1)),
      option13_(require<QRadioButton>("Option13", 1)),
      option14_(require<QRadioButton>("Option14", 1))
{
    // Command15 index 1 has no action: it is no command button.
    auto* text11 = require<QLineEdit>("Text11", 1);
    auto* text12 = require<QLineEdit>("Text12");
    addCommand(require<QAbstractButton>("Command32", 1), Effect::Keeps,
               [=, this] { return built(commands::addNumber(listDigit(), bytesOf(text11))); });
    addCommand(require<QAbstractButton>("Command36"), Effect::Erases,
               [=, this] { return built(commands::removeNumber(listDigit(), bytesOf(text11))); });
    addCommand(require<QAbstractButton>("Command35", 0), Effect::Keeps,
               [=] { return built(commands::insertUserCode(bytesOf(text12))); });
    addCommand(require<QAbstractButton>("Command34"), Effect::Erases,
               [=] { return built(commands::deleteUserCode(bytesOf(text12))); });
    nameInputs(kInputLabels);
    setTabStops(kTabStops);
}

char UserListPanel::listDigit() const
{
    return commands::listDigit(option12_->isChecked(), option13_->isChecked(), option14_->isChecked());
}
