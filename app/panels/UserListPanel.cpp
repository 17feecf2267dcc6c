#include "app/panels/UserListPanel.h"

#include "app/panels/PanelContext.h"
#include "commands/UserListCommands.h"

using namespace panels;

namespace {

constexpr const char* TNR = "Times New Roman";
constexpr const char* MSS = "MS Sans Serif";
constexpr Colour kScrollBar = systemColour(0);

constexpr PanelLook kLook{"utenti", "Gestione accesso utenti messaggio vocale e allarmi vento",
                          rgb(192, 255, 255)};

// Text12 has no font on the form: "MS Sans Serif" 12, as the other digit boxes.
// clang-format off
constexpr Row kRows[] = {
    // kind          name        idx text                                          left  top   width height font size  bold fill        max
    {Kind::Button, "Command9",  -1, "Visualizza N° utenti fonia",                  120,  240,  2415, 375, MSS, 8.25, true, kScrollBar},
    {Kind::Button, "Command10", -1, "Visualizza N° utenti lista 1",                120,  720,  2415, 375, MSS, 8.25, true, kScrollBar},
    {Kind::Button, "Command14", -1, "Visualizza N° utenti lista 2",                120,  1200, 2415, 375, MSS, 8.25, true, kScrollBar},
    {Kind::Button, "Command17", -1, "Visualizza N° utenti lista 3",                120,  1680, 2415, 375, MSS, 8.25, true, kScrollBar},
    {Kind::Button, "Command21", -1, "Visualizza N° utenti lista 4",                120,  2160, 2415, 375, MSS, 8.25, true, kScrollBar},
    {Kind::Button, "Command15",  1, "Visualizza  N° SMS inviati",                  120,  2640, 2415, 375, MSS, 8.25, true, kScrollBar},
    {Kind::Button, "Command24", -1, "Escludi controllo utente",                    120,  3120, 2415, 375, MSS, 8.25, true, kScrollBar},
    {Kind::Button, "Command16", -1, "Inserisci controllo utente",                  120,  3600, 2415, 375, MSS, 8.25, true, kScrollBar},
    {Kind::Label,  "Labe10",     1, "Inserimento numero lista SMS/chiamate",       2880, 360,  3375, 255, TNR, 9.75, true},
    {Kind::Label,  "Labe10",     0, "Ogni lista massimo 25 numeri telefonici",     3000, 600,  3255, 255, TNR, 9.75, false},
    {Kind::Text,   "Text11",     1, "3331234567",                                  4440, 840,  1695, 375, MSS, 12,   true, {},         10},
    {Kind::Option, "Option11",   1, "Lista SMS 1 ",                                2760, 1080, 1575, 255, MSS, 8.25, true},
    {Kind::Option, "Option12",   1, "Lista SMS 2",                                 2760, 1440, 1575, 255, MSS, 8.25, true},
    {Kind::Option, "Option13",   1, "Lista CH 3",                                  2760, 1800, 1335, 255, MSS, 8.25, true},
    {Kind::Option, "Option14",   1, "Lista SMS 4",                                 2760, 2160, 1575, 255, MSS, 8.25, true},
    {Kind::Button, "Command32",  1, "Invia numero nella lista selezionata",        4320, 1320, 2055, 495, MSS, 8.25, true, kScrollBar},
    {Kind::Button, "Command36", -1, "Cancella numero dalla lista selezionata",     4320, 1920, 2055, 495, MSS, 8.25, true, kScrollBar},
    {Kind::Label,  "Labe10",     2, "Inserimento numero utente fonia",             3240, 2640, 2775, 255, TNR, 9.75, true},
    {Kind::Label,  "Label24",   -1, "Max 4 cifre",                                 2880, 2880, 975,  255, TNR, 9.75, false},
    {Kind::Text,   "Text12",    -1, "",                                            2880, 3240, 735,  435, nullptr, 12, false, {},      4},
    {Kind::Button, "Command35",  0, "Inserisci utente",                            3840, 3240, 1215, 495, MSS, 8.25, true, kScrollBar},
    {Kind::Button, "Command34", -1, "Cancella utente",                             5160, 3240, 1095, 495, MSS, 8.25, true, kScrollBar},
    {Kind::Rect,   "",          -1, nullptr,                                       2640, 2640, 3735, 1335},
};
// clang-format on

} // namespace

UserListPanel::UserListPanel(PanelContext& context, QWidget* area)
    : CommandPanel(context, area, kLook, kRows)
{
    // Command15 index 1 has no action.
    onPress("Command32", 1, [this] {
        context_.deliver(commands::addNumber(listDigit(), editText("Text11", 1)));
    });
    onPress("Command36", -1, [this] {
        context_.deliver(commands::removeNumber(listDigit(), editText("Text11", 1)));
    });
    onPress("Command35", 0, [this] { context_.deliver(commands::insertUserCode(editText("Text12"))); });
    onPress("Command34", -1, [this] { context_.deliver(commands::deleteUserCode(editText("Text12"))); });
}

char UserListPanel::listDigit() const
{
    return commands::listDigit(selected("Option12", 1), selected("Option13", 1), selected("Option14", 1));
}
