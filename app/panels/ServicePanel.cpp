#include "app/panels/ServicePanel.h"

#include "app/panels/PanelContext.h"
#include "commands/ServiceCommands.h"

using namespace panels;

namespace {

constexpr const char* TNR = "Times New Roman";
constexpr const char* MSS = "MS Sans Serif";
constexpr Colour kPink = rgb(255, 192, 192);

constexpr PanelLook kLook{"setting", "Impostazioni di servizio", systemColour(11)};

// The combos, Label25 and Text6 have no font on the form: "MS Sans Serif"
// 9.75, and 12 for the digits of Text6.
// clang-format off
constexpr Row kRows[] = {
    // kind          name        idx text                                          left  top   width height font     size  bold   fill   max
    {Kind::Combo,  "Combo8",    -1, "Peet Bross",                                  360,  360,  2175, 435, nullptr, 9.75, false},
    {Kind::Button, "Command48", -1, "Imposta tipo Anemometro",                     3600, 240,  2415, 375, MSS,     8.25, true,  kPink},
    {Kind::Combo,  "Combo9",    -1, "VK2010",                                      360,  840,  2055, 435, nullptr, 9.75, false},
    {Kind::Button, "Command49", -1, "Imposta funzione base centralina",            3600, 720,  2415, 495, MSS,     8.25, true,  kPink},
    {Kind::Combo,  "Combo10",   -1, "File php in root",                            360,  1320, 2895, 435, nullptr, 9.75, false},
    {Kind::Button, "Command38", -1, "Imposta posizione file php nel server web",   3600, 1320, 2415, 495, MSS,     8.25, true,  kPink},
    {Kind::Label,  "Label25",   -1, "QNH-QFE=",                                    360,  1920, 1455, 375, nullptr, 9.75, false},
    {Kind::Text,   "Text6",     -1, "00",                                          1920, 1800, 375,  435, nullptr, 12,   false, {},    2},
    {Kind::Button, "Command83",  1, "Invia valore QNH-QFE",                        3600, 1920, 2415, 375, MSS,     8.25, true,  kPink},
    {Kind::Button, "Command88",  1, "Annulla Deviazioni numero sim card",          360,  2400, 2415, 495, MSS,     8.25, true,  kPink},
    {Kind::Button, "Command56", -1, "TEST RAM INTERNA",                            3600, 2400, 2415, 495, MSS,     8.25, true,  kPink},
    {Kind::Button, "Command89",  0, "Cancella memoria selezionata",                360,  3000, 2175, 1095, MSS,    8.25, true,  kPink},
    {Kind::Option, "Option8",   -1, "Utenti Messaggio",                            2760, 3000, 1935, 315, TNR,     9.75, false},
    {Kind::Option, "Option9",   -1, "Utenti SMS lista 1",                          2760, 3240, 1935, 315, TNR,     9.75, false},
    {Kind::Option, "Option15",  -1, "Utenti SMS lista 2",                          2760, 3480, 1935, 315, TNR,     9.75, false},
    {Kind::Option, "Option19",  -1, "Utenti SMS lista 3",                          2760, 3720, 1935, 315, TNR,     9.75, false},
    {Kind::Option, "Option18",  -1, "Utenti ch. lista 4",                          2760, 3960, 1935, 315, TNR,     9.75, false},
};
// clang-format on

QHash<QString, QStringList> lists()
{
    return {{QStringLiteral("Combo8"),
             {QStringLiteral("Peet Bross"), QStringLiteral("La Crosse"), QStringLiteral("Davis"),
              QStringLiteral("Seriale")}},
            {QStringLiteral("Combo9"), {QStringLiteral("VK2010"), QStringLiteral("Datalogger")}},
            {QStringLiteral("Combo10"),
             {QStringLiteral("File php in root"), QStringLiteral("File php in directory")}}};
}

} // namespace

ServicePanel::ServicePanel(PanelContext& context, QWidget* area)
    : CommandPanel(context, area, kLook, kRows, lists())
{
    onPress("Command48", -1, [this] {
        context_.deliver(commands::anemometerType(comboText("Combo8"), context_.optionCode()));
    });
    onPress("Command49", -1, [this] {
        context_.deliver(commands::baseFunction(comboText("Combo9"), context_.optionCode()));
    });
    onPress("Command38", -1, [this] {
        context_.deliver(commands::phpFileLocation(comboText("Combo10"), context_.optionCode()));
    });
    onPress("Command83", 1, [this] { context_.deliver(commands::qnhQfe(editText("Text6"))); });
    onPress("Command89", 0, [this] {
        context_.deliver(commands::memoryClearing(selected("Option8"), selected("Option9"),
                                                  selected("Option15"), selected("Option19"),
                                                  selected("Option18")));
    });
}
