/*
 * Holds the control tables of nine command panels as compile-time constants and the lookups that
 * read them. Each panel has a PanelLook and an array of ControlRow entries. Each row gives a
 * control's kind, object name and index, caption, geometry, font, fill, maximum length and start
 * state. The nine pairs go into one fixed array, which panelTables hands out whole and panelTable
 * searches by look name. controlName turns a row's name and index into the object name a control
 * is known by, and findRow maps that name back to its row within one table. isInput picks out the
 * rows that hold a value. All tables live in an anonymous namespace with static storage, so the
 * spans and pointers returned stay valid for the whole program.
 */
#include "panelmodel/ControlRow.h"

#include <algorithm>

// The control tables of the command panels, as the form lays them out. The
// window builds its panels from them; the commands and inputs a profile
// knows read their captions, start values and limits from them.

namespace panelmodel {

namespace {

namespace settingsPanel {

using form::kMsSansSerif;
using form::kTimesNewRoman;
// Both fills come from systemColour by index, not from an RGB triple. kActiveBorder fills
// Command30 and the four left-column buttons (Command23, Command25, Command29, Command20).
// kScrollBar fills the four right-column buttons Command22, Command4, Command31 and Command26.
constexpr Colour kActiveBorder = systemColour(10);
constexpr Colour kScrollBar = systemColour(0);

// panelTable matches this look by its first string, "impostazioni". In the rows below, only
// Option4, Check8 and Check10 fill the max and on columns, with the last field true. Every other
// row leaves both to the ControlRow defaults. Text9 sets max to 3, the length of its start text
// "123". The five Rect rows have an empty name and a null caption. isInput rejects them by kind,
// and controlName gives each of them the empty string.
constexpr PanelLook kLook{"impostazioni", "Impostazioni varie", rgb(255, 224, 192),
                          "Impostazioni varie", "unità di misura"};

// clang-format off
constexpr ControlRow kRows[] = {
    // kind          name         idx text                                        left  top   width height font size  bold fill          max on
    {ControlKind::Option, "Option4",   -1, "Nodi",                                       480,  360,  975,  255, kTimesNewRoman, 9.75, true, {},            0, true},
    {ControlKind::Option, "Option5",   -1, "m/s",                                        480,  600,  975,  375, kTimesNewRoman, 9.75, true},
    {ControlKind::Option, "Option6",   -1, "KM/h",                                       480,  960,  975,  255, kTimesNewRoman, 9.75, true},
    {ControlKind::Button, "Command30", -1, "Imposta unita' misura",                      1680, 360,  1215, 855, kMsSansSerif, 9.75, true, kActiveBorder},
    {ControlKind::Check,  "Check5",    -1, "Attiva/Disattiva",                           840,  1440, 1935, 315, kTimesNewRoman, 11.25, false},
    {ControlKind::Button, "Command23", -1, "Doppio allarme SMS mattina e pomeriggio",    600,  1800, 2295, 495, kMsSansSerif, 8.25, true, kActiveBorder},
    {ControlKind::Button, "Command25",  1, "Imposta orologio interno",                   600,  2520, 2295, 375, kMsSansSerif, 8.25, true, kActiveBorder},
    {ControlKind::Button, "Command29", -1, "Leggi orologio interno",                     600,  3000, 2295, 375, kMsSansSerif, 8.25, true, kActiveBorder},
    {ControlKind::Button, "Command20", -1, "Test livello segnale GSM",                   600,  3600, 2295, 375, kMsSansSerif, 8.25, true, kActiveBorder},
    {ControlKind::Text,   "Text9",     -1, "123",                                        3480, 360,  615,  360, kMsSansSerif, 12,   true, {},            3},
    {ControlKind::Button, "Command22", -1, "CAMBIA PIN",                                 4320, 360,  1695, 375, kMsSansSerif, 8.25, true, kScrollBar},
    {ControlKind::Label,  "Label13",   -1, "Funzioni varie",                             3960, 960,  1575, 255, kMsSansSerif, 8.25, true},
    {ControlKind::Check,  "Check13",   -1, "Attiva aggiornamento web",                   3480, 1200, 2655, 225, kTimesNewRoman, 9.75, false},
    {ControlKind::Check,  "Check12",   -1, "Attiva dati su porta seriale",               3480, 1440, 2415, 225, kTimesNewRoman, 9.75, false},
    {ControlKind::Check,  "Check9",    -1, "TEST dati vento su display",                 3480, 1680, 2295, 255, kTimesNewRoman, 9,    false},
    {ControlKind::Check,  "Check8",    -1, "Invio SMS e Chiamate",                       3480, 1920, 2055, 255, kTimesNewRoman, 9,    false, {},           0, true},
    {ControlKind::Check,  "Check10",   -1, "Converti in Chiamata Lista 1 e 2",           3480, 2160, 2655, 255, kTimesNewRoman, 9,    false, {},           0, true},
    {ControlKind::Button, "Command4",  -1, "Invia Funzione",                             3720, 2520, 1935, 405, kTimesNewRoman, 12,   true, kScrollBar},
    {ControlKind::Button, "Command31", -1, "Attiva Radio VHF/LPD",                       3600, 3120, 2175, 375, kMsSansSerif, 8.25, true, kScrollBar},
    {ControlKind::Button, "Command26", -1, "Azzera contatori",                           3600, 3600, 2175, 375, kMsSansSerif, 8.25, true, kScrollBar},
    {ControlKind::Rect,   "",          -1, nullptr,                                      240,  240,  2895, 1095},
    {ControlKind::Rect,   "",          -1, nullptr,                                      240,  1320, 2895, 1095},
    {ControlKind::Rect,   "",          -1, nullptr,                                      240,  2400, 2895, 1095},
    {ControlKind::Rect,   "",          -1, nullptr,                                      3120, 240,  3135, 735},
    {ControlKind::Rect,   "",          -1, nullptr,                                      3120, 960,  3135, 2055},
};
// clang-format on

} // namespace settingsPanel

namespace serverPanel {

using form::kMsSansSerif;
using form::kTimesNewRoman;
// Fixed RGB fills for this panel's buttons. kLightGrey fills Command100 and Command99, and kPink
// fills Command105.
constexpr Colour kLightGrey = rgb(224, 224, 224);
constexpr Colour kPink = rgb(255, 192, 192);

// The second string is nullptr here, as it is for the voice message and alarm looks, so code that
// reads this field must allow null. The four IP boxes all share the name Text1. From left to right
// their indexes are 4, 1, 2, 3, so controlName names them Text1_4, Text1_1, Text1_2, Text1_3, and
// the leftmost box is Text1_4. Each has max 3, one dotted-quad octet. The three Line rows join
// (6480,2040)-(4560,2040), (4560,4200)-(4560,2040) and (4560,4200)-(6480,4200). Together they draw
// three sides of a frame around the four Option rows at left 4800, tops 3120 to 3840.
constexpr PanelLook kLook{"internet", nullptr, rgb(192, 255, 192),
                          "Server web", "gestore telefonico"};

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

} // namespace serverPanel

namespace userListPanel {

using form::kMsSansSerif;
using form::kTimesNewRoman;
// One fill shared by all twelve command buttons of the user list panel.
constexpr Colour kScrollBar = systemColour(0);

// Three Label rows share the name "Labe10" with indexes 1, 0 and 2. controlName keeps them apart
// as Labe10_1, Labe10_0 and Labe10_2, and findRow depends on each name/index pair being unique
// within a table. The four Option rows all use index 1 and become Option11_1 to Option14_1. Text11
// sets max 10, matching its ten-digit start text, and Text12 sets max 4, matching the Label24
// caption. The closing Rect spans x 2640 to 6375 and y 2640 to 3975. That frames Labe10_2,
// Label24, Text12, Command35 and Command34; for example, Command34 ends at 5160+1095 = 6255,
// inside 6375.
constexpr PanelLook kLook{"utenti", "Gestione accesso utenti messaggio vocale e allarmi vento",
                          rgb(192, 255, 255),
                          "Utenti", "lista selezionata"};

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

} // namespace userListPanel

namespace sdCardPanel {

using form::kMsSansSerif;
using form::kTimesNewRoman;

// The last look string is empty here, as on four other panels, while the settings, server, user
// and service looks fill it. Three rows are named Label2 with indexes 3, 4 and 2, which gives
// Label2_3, Label2_4 and Label2_2. These differ from the server panel's Label2_1, and they could
// share names anyway because findRow searches one table at a time. Text8 has a null font and no
// max field, so it keeps the ControlRow default. Picture2 and Shape6 carry geometry only. Shape6
// is a Rect with a non-empty name, unlike the settings panel's rects. Line6 is vertical at x 0
// from y 2160 to 4200. Command47 takes systemColour(0) inline rather than through a named
// constant.
constexpr PanelLook kLook{"sdcard", "Impostazione acquisizione dati su SD CARD", rgb(255, 255, 192),
                          "SD CARD", ""};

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

} // namespace sdCardPanel

namespace voiceMessagePanel {

using form::kMsSansSerif;
using form::kTimesNewRoman;

// No row fills the max or on columns, so every control starts from the ControlRow defaults. The
// eight Check rows sit at left 2040, with tops 360 apart from 600 to 3120 (600, 960, ... 3120).
// All are named, so isInput counts each of them as an input. Command44 is the only button and
// takes its fill inline from systemColour(0).
constexpr PanelLook kLook{"messag", nullptr, rgb(255, 192, 128),
                          "Messaggio vocale", ""};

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

} // namespace voiceMessagePanel

namespace webPagePanel {

using form::kMsSansSerif;
using form::kTimesNewRoman;
// Fill for the three command buttons, Command37, Command27 and Command1.
constexpr Colour kScrollBar = systemColour(0);

// The combos hold their start choice as text: Combo2 the threshold "5 nodi", Combo3 and Combo4 the
// hours "9" and "17", and Combo5 the frequency "5 minuti". The two Line rows run the full width, x
// 0 to 6480, at y 1560 and y 2400. They split the panel into three bands. The threshold group ends
// at 1200+255 = 1455, above 1560. The hour group runs from 1680 to 1680+615 = 2295, above 2400.
// The frequency group starts at 2520.
constexpr PanelLook kLook{"pagina_web", "Impostazione aggiornamento pagina web", rgb(128, 255, 128),
                          "Pagina web", ""};

// clang-format off
constexpr ControlRow kRows[] = {
    // kind          name        idx text                                                           left  top   width height font size  bold fill
    {ControlKind::Label,  "Label11",   -1, "Velocita' media => soglia aggiornamento dati  ogni 15 min",    120,  240,  5175, 255, kMsSansSerif, 9.75, false},
    {ControlKind::Label,  "Label4",    -1, "Velocita' media < =soglia aggiornamento dati  ogni 60 min",    120,  480,  5175, 255, kMsSansSerif, 9.75, false},
    {ControlKind::Combo,  "Combo2",    -1, "5 nodi",                                                       960,  840,  1095, 360, kMsSansSerif, 9.75, false},
    {ControlKind::Label,  "Label12",   -1, "Valore soglia",                                                840,  1200, 1335, 255, kMsSansSerif, 9.75, false},
    {ControlKind::Button, "Command37", -1, "Invio soglia vento filtro aggiornamento dati",                 2880, 840,  2415, 615, kTimesNewRoman, 9.75, true, kScrollBar},
    {ControlKind::Combo,  "Combo3",    -1, "9",                                                            120,  1680, 855,  360, kMsSansSerif, 9.75, false},
    {ControlKind::Label,  "Label14",   -1, "Orario inizio",                                                120,  2040, 1335, 255, kMsSansSerif, 9.75, false},
    {ControlKind::Combo,  "Combo4",    -1, "17",                                                           1560, 1680, 855,  360, kMsSansSerif, 9.75, false},
    {ControlKind::Label,  "Label15",   -1, "Orario fine",                                                  1560, 2040, 1335, 255, kMsSansSerif, 9.75, false},
    {ControlKind::Button, "Command27", -1, "Imposta fascia oraria invio dati su server",                   2880, 1680, 2415, 615, kTimesNewRoman, 9.75, true, kScrollBar},
    {ControlKind::Combo,  "Combo5",    -1, "5 minuti",                                                     720,  2640, 1335, 360, kMsSansSerif, 9.75, false},
    {ControlKind::Label,  "Label17",   -1, "Frequenza aggiornamento",                                      120,  3000, 2415, 495, kMsSansSerif, 9.75, false},
    {ControlKind::Button, "Command1",  -1, "Imposta frequenza aggiornamento pagina web",                   2880, 2520, 2415, 615, kTimesNewRoman, 9.75, true, kScrollBar},
    // Lines: left, top, width, height hold x1, y1, x2, y2.
    {ControlKind::Line,   "Line1",     -1, nullptr,                                                        0,    1560, 6480, 1560},
    {ControlKind::Line,   "Line2",     -1, nullptr,                                                        0,    2400, 6480, 2400},
};
// clang-format on

} // namespace webPagePanel

namespace alarmPanel {

using form::kMsSansSerif;
using form::kTimesNewRoman;
// Fill for the four command buttons Command8, Command6, Command18 and Command19.
constexpr Colour kScrollBar = systemColour(0);

// Every Label row here uses index 0, giving Label5_0, Label1_0, Label2_0, Label3_0 and Label10_0.
// The two combos share the name "orario" and differ only by index: orario_0 starts at "10" and
// orario_1 at "15". Because they are Combo rows with a name, isInput counts both. The four
// quadrant Check rows (Check6, Check7, Check11, Check14) set the last field true and so start on.
// They are the only rows on this panel that fill the max and on columns, with max 0.
constexpr PanelLook kLook{"allarmi", nullptr, rgb(128, 255, 255),
                          "Allarmi", ""};

// clang-format off
constexpr ControlRow kRows[] = {
    // kind          name        idx text                                                          left  top   width height font size  bold fill
    {ControlKind::Label,  "Label5",     0, "Impostazione soglie dei valori per invio allarme",            1080, 0,    4095, 255, kTimesNewRoman, 11.25, false},
    {ControlKind::Combo,  "soglia1",   -1, "4 m/s",                                                       360,  480,  1215, 360, kMsSansSerif, 9.75, true},
    {ControlKind::Label,  "Label1",     0, "Soglia 1",                                                    1680, 600,  735,  255, kMsSansSerif, 8.25, true},
    {ControlKind::Combo,  "soglia2",   -1, "7 m/s",                                                       360,  960,  1215, 360, kMsSansSerif, 9.75, true},
    {ControlKind::Label,  "Label2",     0, "Soglia 2",                                                    1680, 1080, 735,  255, kMsSansSerif, 8.25, true},
    {ControlKind::Button, "Command8",  -1, "Invio soglie velocita' vento",                                2520, 480,  1695, 735, kMsSansSerif, 8.25, true, kScrollBar},
    {ControlKind::Label,  "Label3",     0, "Quadranti direzione per attivare allarme",                    120,  1440, 3495, 255, kTimesNewRoman, 9.75, true},
    {ControlKind::Check,  "Check6",    -1, "Da Nord a Ovest",                                             480,  1680, 2055, 255, kTimesNewRoman, 9.75, true, {}, 0, true},
    {ControlKind::Check,  "Check7",    -1, "Da Ovest a Sud",                                              480,  1920, 1935, 255, kTimesNewRoman, 9.75, true, {}, 0, true},
    {ControlKind::Check,  "Check11",   -1, "Da Sud a Est",                                                480,  2160, 1935, 255, kTimesNewRoman, 9.75, true, {}, 0, true},
    {ControlKind::Check,  "Check14",   -1, "Da Est a Nord",                                               480,  2400, 1935, 255, kTimesNewRoman, 9.75, true, {}, 0, true},
    {ControlKind::Button, "Command6",  -1, "Invia soglia direzione vento",                                2520, 1800, 1695, 735, kMsSansSerif, 8.25, true, kScrollBar},
    {ControlKind::Label,  "Label10",    0, "Fascia oraria per invio allarmi SMS o immagine da webcam",    360,  2880, 5055, 255, kMsSansSerif, 8.25, true},
    {ControlKind::Combo,  "orario",     0, "10",                                                          600,  3120, 855,  360, kMsSansSerif, 9.75, true},
    {ControlKind::Button, "Command18", -1, "Invia orario inizio",                                         2040, 3120, 2175, 375, kMsSansSerif, 8.25, true, kScrollBar},
    {ControlKind::Combo,  "orario",     1, "15",                                                          600,  3720, 855,  360, kMsSansSerif, 9.75, true},
    {ControlKind::Button, "Command19", -1, "Invia orario fine",                                           2040, 3720, 2175, 375, kMsSansSerif, 8.25, true, kScrollBar},
};
// clang-format on

} // namespace alarmPanel

namespace webcamPanel {

using form::kMsSansSerif;
using form::kTimesNewRoman;

// No row here uses an index, so every control name is the bare name. Command28 takes rgb(224, 224,
// 224) inline, the same value the server panel calls kLightGrey. The other four buttons have no
// fill field and keep the ControlRow default, as do all rows' max and on fields.
constexpr PanelLook kLook{"webcam", "Impostazione Webcam", rgb(255, 255, 128),
                          "Webcam", ""};

// clang-format off
constexpr ControlRow kRows[] = {
    // kind          name        idx text                                          left  top   width height font size   bold fill
    {ControlKind::Combo,  "Combo6",    -1, "OFF",                                         480,  480,  1695, 405, kTimesNewRoman, 12,    true},
    {ControlKind::Button, "Command11", -1, "Invia Risoluzione/disattiva",                 3120, 360,  2175, 615, kTimesNewRoman, 11.25, true},
    {ControlKind::Combo,  "Combo1",    -1, "x27",                                         480,  1200, 1695, 405, kTimesNewRoman, 12,    true},
    {ControlKind::Button, "Command39", -1, "Compressione immagine",                       3120, 1200, 2175, 615, kTimesNewRoman, 11.25, true},
    {ControlKind::Combo,  "Combo7",    -1, "ogni 1 connessioni",                          480,  2040, 2175, 360, kMsSansSerif, 9.75,  false},
    {ControlKind::Label,  "Label19",   -1, "Frequenza aggiornamento immagine",            240,  2400, 2415, 615, kMsSansSerif, 9.75,  false},
    {ControlKind::Button, "Command28", -1, "Imposta frequenza aggiornamento immagine",    3120, 2040, 2175, 735, kTimesNewRoman, 9.75,  true, rgb(224, 224, 224)},
    {ControlKind::Button, "Command40", -1, "TEST Invia immagine",                         240,  3480, 2655, 495, kTimesNewRoman, 12,    true},
    {ControlKind::Button, "Command5",  -1, "TEST  Telecamera",                            3600, 3480, 2655, 495, kTimesNewRoman, 12,    true},
};
// clang-format on

} // namespace webcamPanel

namespace servicePanel {

using form::kMsSansSerif;
using form::kTimesNewRoman;
// The same RGB value as serverPanel::kPink. It is declared again because each panel namespace
// brings in its own constants, and it fills every one of the seven buttons on this panel.
constexpr Colour kPink = rgb(255, 192, 192);

// This is the only look whose background comes from systemColour rather than rgb. The three
// combos, Label25 and Text6 pass a null font. Text6 sets max 2, the length of its start text "00".
// Command83 and Command88 use index 1 and Command89 index 0, so they become Command83_1,
// Command88_1 and Command89_0, while the other buttons keep bare names. The five Option rows are
// all unindexed and none starts on.
constexpr PanelLook kLook{"setting", "Impostazioni di servizio", systemColour(11),
                          "Impostazioni di servizio", "memoria selezionata"};

// The combos, Label25 and Text6 have no font on the form: "MS Sans Serif"
// 9.75, and 12 for the digits of Text6.
// clang-format off
constexpr ControlRow kRows[] = {
    // kind          name        idx text                                          left  top   width height font     size  bold   fill   max
    {ControlKind::Combo,  "Combo8",    -1, "Peet Bross",                                  360,  360,  2175, 435, nullptr, 9.75, false},
    {ControlKind::Button, "Command48", -1, "Imposta tipo Anemometro",                     3600, 240,  2415, 375, kMsSansSerif,     8.25, true,  kPink},
    {ControlKind::Combo,  "Combo9",    -1, "VK2010",                                      360,  840,  2055, 435, nullptr, 9.75, false},
    {ControlKind::Button, "Command49", -1, "Imposta funzione base centralina",            3600, 720,  2415, 495, kMsSansSerif,     8.25, true,  kPink},
    {ControlKind::Combo,  "Combo10",   -1, "File php in root",                            360,  1320, 2895, 435, nullptr, 9.75, false},
    {ControlKind::Button, "Command38", -1, "Imposta posizione file php nel server web",   3600, 1320, 2415, 495, kMsSansSerif,     8.25, true,  kPink},
    {ControlKind::Label,  "Label25",   -1, "QNH-QFE=",                                    360,  1920, 1455, 375, nullptr, 9.75, false},
    {ControlKind::Text,   "Text6",     -1, "00",                                          1920, 1800, 375,  435, nullptr, 12,   false, {},    2},
    {ControlKind::Button, "Command83",  1, "Invia valore QNH-QFE",                        3600, 1920, 2415, 375, kMsSansSerif,     8.25, true,  kPink},
    {ControlKind::Button, "Command88",  1, "Annulla Deviazioni numero sim card",          360,  2400, 2415, 495, kMsSansSerif,     8.25, true,  kPink},
    {ControlKind::Button, "Command56", -1, "TEST RAM INTERNA",                            3600, 2400, 2415, 495, kMsSansSerif,     8.25, true,  kPink},
    {ControlKind::Button, "Command89",  0, "Cancella memoria selezionata",                360,  3000, 2175, 1095, kMsSansSerif,    8.25, true,  kPink},
    {ControlKind::Option, "Option8",   -1, "Utenti Messaggio",                            2760, 3000, 1935, 315, kTimesNewRoman,     9.75, false},
    {ControlKind::Option, "Option9",   -1, "Utenti SMS lista 1",                          2760, 3240, 1935, 315, kTimesNewRoman,     9.75, false},
    {ControlKind::Option, "Option15",  -1, "Utenti SMS lista 2",                          2760, 3480, 1935, 315, kTimesNewRoman,     9.75, false},
    {ControlKind::Option, "Option19",  -1, "Utenti SMS lista 3",                          2760, 3720, 1935, 315, kTimesNewRoman,     9.75, false},
    {ControlKind::Option, "Option18",  -1, "Utenti ch. lista 4",                          2760, 3960, 1935, 315, kTimesNewRoman,     9.75, false},
};
// clang-format on

} // namespace servicePanel

// panelTables hands out the panels in this order. panelTable returns the first entry whose look
// name matches. The nine names (impostazioni, internet, utenti, sdcard, messag, pagina_web,
// allarmi, webcam, setting) are all distinct, so each one reaches exactly one entry.
constexpr PanelTable kTables[] = {
    {settingsPanel::kLook, settingsPanel::kRows},
    {serverPanel::kLook, serverPanel::kRows},
    {userListPanel::kLook, userListPanel::kRows},
    {sdCardPanel::kLook, sdCardPanel::kRows},
    {voiceMessagePanel::kLook, voiceMessagePanel::kRows},
    {webPagePanel::kLook, webPagePanel::kRows},
    {alarmPanel::kLook, alarmPanel::kRows},
    {webcamPanel::kLook, webcamPanel::kRows},
    {servicePanel::kLook, servicePanel::kRows},
};

} // namespace

// Counts a row as an input only if it can carry a value, which means it is a Check, Option, Combo
// or Text row, and only if it has a name. Label, Button, Rect, Line and Picture rows fall to the
// default branch and are never inputs.
bool isInput(const ControlRow& row)
{
    switch (row.kind) {
    case ControlKind::Check:
    case ControlKind::Option:
    case ControlKind::Combo:
    case ControlKind::Text:
        // Both a null name and an empty one fail, so an input row always has a name that
        // controlName can build on. For example, Text12 on the user panel passes, even though its
        // font is null, because only kind and name are checked.
        return row.name && *row.name;
    default:
        return false;
    }
}

// Returns a span over the static nine-entry array, so it never dangles and always has nine
// elements in kTables order.
std::span<const PanelTable> panelTables()
{
    return kTables;
}

// Linear search comparing the requested name with each look's first string. The string_view
// comparison is exact and case-sensitive, so "setting" finds the service panel while "Setting"
// finds nothing.
const PanelTable* panelTable(std::string_view name)
{
    for (const PanelTable& table : kTables)
        if (name == table.look.name)
            return &table;
    // An unknown name gives nullptr, never a default panel, so callers must test the result before
    // using it.
    return nullptr;
}

// Builds the object name a control goes by. A negative index leaves the name bare, and any index
// from 0 up appends an underscore and the number. For example, ("Label8", -1) gives "Label8",
// ("Command99", 0) gives "Command99_0", and ("Text1", 4) gives "Text1_4".
QString controlName(const char* name, int index)
{
    // A null name is treated like an empty one, so (nullptr, -1) gives an empty string instead of
    // failing.
    const QString base = QString::fromUtf8(name ? name : "");
    return index < 0 ? base : base + QLatin1Char('_') + QString::number(index);
}

// Searches one table's rows for the row whose built name equals objectName. It rebuilds that name
// with controlName for each row in order, and the first match wins. For example, "Labe10_2" in the
// user list rows finds the Label with index 2, and "Labe10" alone finds nothing because all three
// of those rows are indexed. An empty objectName matches the first row whose name is empty and
// whose index is negative, such as the first Rect of the settings panel.
const ControlRow* findRow(std::span<const ControlRow> rows, const QString& objectName)
{
    const auto found = std::find_if(rows.begin(), rows.end(), [&](const ControlRow& row) {
        // Comparing through controlName, rather than against row.name, is what lets rows that
        // share a name, like the four Text1 boxes, be told apart by index.
        return controlName(row.name, row.index) == objectName;
    });
    // On a hit, the pointer refers into the static table and stays valid. On a miss the result is
    // nullptr.
    return found == rows.end() ? nullptr : &*found;
}

} // namespace panelmodel
