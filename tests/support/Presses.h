/*
 * A fixed table pairing each named button with the bytes its command writes and the SMS text it
 * shows, kept in a static vector built on the first call and shared by reference.
 */
#pragma once

// Every command button at the state after start, with the command text it
// writes and the SMS text it shows.

#include <string>
#include <vector>

struct Press {
    // A plain C string, compared as the widget object name.
    const char* button;
    // std::string holds any byte, control bytes included, as written.
    std::string text;
    std::string sms;
};

inline const std::vector<Press>& pressesAtStart()
{
    // Built once, on the first call; C++ makes that first initialisation thread-safe.
    static const std::vector<Press> presses{
        // impostazioni
        {"Command29", "PK####", "Solo da PC"},
        {"Command20", "P###S9", "Solo da Seriale PC"},
        {"Command31", "PV", "C##H9"},
        {"Command26", "P####5", "C###5"},
        {"Command30", "P##0V9", "C#0V9"},
        {"Command23", "P##D09", "C#D09"},
        {"Command22", "PIN123", "IN123       "},
        {"Command4", "P###)9", "C##)9"},
        // utenti
        {"Command9", "P###F1", "Solo da PC"},
        {"Command10", "P###11", "Solo da PC"},
        {"Command14", "P###21", "Solo da PC"},
        {"Command17", "P###31", "Solo da PC"},
        {"Command21", "P###41", "Solo da Seriale PC"},
        {"Command24", "P####*", "C###*       "},
        {"Command16", "P#####", "C####       "},
        {"Command32_1", "PW13331234567", "W13331234567"},
        {"Command36", "PR13331234567", "R13331234567"},
        {"Command35_0", "PS", "S"},
        {"Command34", "PC", "C"},
        // allarmi
        {"Command8", "P##476", "C#476"},
        {"Command6", "P##157", "C#157"},
        {"Command18", "P##105", "C#105"},
        {"Command19", "P##152", "C#152"},
        // pagina_web
        {"Command37", "P##5K9", "C#5K9"},
        {"Command27", std::string("PU\x09\x11") + "1", "U9A#########"},
        {"Command1", "P##5M3", "C#5M3"},
        // internet
        {"Command100_1", "PG", "G###########"},
        {"Command99_0", "PC#1N9", "C#1N9"},
        // webcam
        {"Command11", "P##2R9", "C#2R9"},
        {"Command39", "P##>C9", "C#>C9"},
        {"Command28", "P##1M9", "C#1M9"},
        {"Command40", "P+", "G###########"},
        {"Command5", "P###T9", "Comando non in SMS"},
        // sdcard
        {"Command46", "P##1H3", "C#1H3"},
        {"Command87_0", "PST", "SOLO DA PC   "},
        {"Command86", "P###X3", "C##X3"},
        {"Command47", "P##0Q3", "C#0Q3"},
        // messag
        {"Command44", "PZ00100000###", "Z00100000###"},
        // setting
        {"Command48", "P##0A9", "C#0A9"},
        {"Command49", "P##1E3", "?1##########"},
        {"Command38", "P##1L9", "C#1L9"},
        {"Command83_1", "PPQ00########", "PQ00#########"},
        {"Command88_1", "P###X9", "C##X9"},
        {"Command56", "P###Q9", "C##Q9"},
        {"Command89_0", "P###44", "C##44"},
    };
    // The same vector comes back on every call, in the order of the table.
    return presses;
}
