/*
 * Derives the profile schema and the start values from the panels' control tables, taking
 * descriptions, limits and secrecy from a fixed table of input texts keyed by control name.
 * makeSchema runs once, on the first call to schema(). As a side effect it registers the secret
 * and masked keys with SendRecord, which withholds them. comboLists gives each panel's combo
 * entries, decoded from the Windows-1252 entries that the command builders provide. startValues
 * turns each input row into the text the window starts with.
 */
#include "panelmodel/InputSchema.h"

#include "stationbook/SendRecord.h"

#include "commands/AlarmCommands.h"
#include "commands/MediaCommands.h"
#include "commands/ServiceCommands.h"
#include "commands/WebCommands.h"
#include "core/Windows1252.h"
#include "panelmodel/ControlRow.h"

namespace panelmodel {

namespace {


// clang-format off
constexpr InputText kInputs[] = {
    {"Text9",     "Nuovo PIN", -1, false, false, 3, true},
    {"Check5",    "Doppio allarme SMS mattina e pomeriggio attivo"},
    {"Text1_4",   "Numero IP del server, primo numero", 255},
    {"Text1_1",   "Numero IP del server, secondo numero", 255},
    {"Text1_2",   "Numero IP del server, terzo numero", 255},
    {"Text1_3",   "Numero IP del server, quarto numero", 255},
    {"Text4_1",   "URL del sito web (senza www.)"},
    {"Text2_1",   "User name del server FTP"},
    {"Text3_1",   "Password server o php file", -1, true},
    {"Text5_1",   "Nome file PHP"},
    {"Text7_1",   "Nome directory primaria del server"},
    {"Text11_1",  "Numero di telefono per le liste"},
    {"Text12",    "Codice utente fonia"},
    {"Text8",     "Numero Email del trasferimento quotidiano"},
    {"Check16",   "Trasferimento automatico quotidiano in FTP attivo"},
    {"Combo2",    "Soglia vento filtro aggiornamento dati", -1, false, true},
    {"Combo3",    "Orario inizio invio dati su server", 207},
    {"Combo4",    "Orario fine invio dati su server", 207},
    {"Combo5",    "Frequenza aggiornamento pagina web"},
    {"soglia1",   "Soglia 1 velocità vento", -1, false, true},
    {"soglia2",   "Soglia 2 velocità vento", -1, false, true},
    {"orario_0",  "Orario inizio invio allarmi", -1, false, true},
    {"orario_1",  "Orario fine invio allarmi", -1, false, true},
    {"Combo6",    "Risoluzione webcam", -1, false, true},
    {"Combo1",    "Fattore di compressione immagine"},
    {"Combo7",    "Frequenza aggiornamento immagine", -1, false, true},
    {"Combo8",    "Tipo anemometro", -1, false, true},
    {"Combo9",    "Funzione base centralina", -1, false, true},
    {"Combo10",   "Posizione file php nel server web", -1, false, true},
    {"Text6",     "Valore QNH-QFE"},
};
// clang-format on

// A text box without a limit of its own takes as many characters as a
// QLineEdit does.
constexpr int kLineEditMaxLength = 32767;

// Decodes each Windows-1252 entry into a QString, keeping the builder's order.
QStringList listEntries(const std::vector<std::string>& entries)
{
    QStringList list;
    for (const std::string& entry : entries)
        list << Windows1252::decode(QByteArray::fromStdString(entry));
    return list;
}

ProfileSchema makeSchema()
{
    // Panels follow the order of panelTables(); rows for which isInput is false get no field.
    ProfileSchema schema;
    // The panels as a profile lists them: the selector buttons' order, then
    // the service panel.
    for (const PanelTable& each : panelTables()) {
        const PanelTable* table = &each;
        ProfilePanel panel;
        panel.name = QString::fromLatin1(table->look.name);
        panel.title = QString::fromUtf8(table->look.title);
        panel.optionGroup = QString::fromUtf8(table->look.optionGroup);
        for (const ControlRow& row : table->rows) {
            if (!isInput(row))
                continue;
            ProfileField field;
            // The same key that startValues builds, so schema keys and value keys match.
            field.key = controlName(row.name, row.index);
            const InputText* known = inputText(field.key);
            // Fields of kInputs are positional: key, description, numberMax, secret, listOnly,
            // digits, masked. Example: {"Text9","Nuovo PIN",-1,false,false,3,true} gives no
            // numberMax, not secret, not listOnly, 3 digits, masked.
            if (known) {
                field.description = QString::fromUtf8(known->description);
                field.numberMax = known->numberMax;
                field.secret = known->secret;
                field.digits = known->digits;
                // The password and the PIN never enter a send's record.
                if (known->secret || known->masked)
                    SendRecord::withhold(field.key);
            }
            // Check and Option rows become Flag fields, and option marks the exclusive group that
            // setOne keeps. A row without caption text gets an empty description.
            if (row.kind == ControlKind::Check || row.kind == ControlKind::Option) {
                field.kind = ProfileField::Kind::Flag;
                field.option = row.kind == ControlKind::Option;
                if (!known)
                    field.description = QString::fromUtf8(row.text ? row.text : "").trimmed();
            } else {
                field.kind = ProfileField::Kind::Text;
                if (row.kind == ControlKind::Text)
                    field.maxLength = row.maxLength > 0 ? row.maxLength : kLineEditMaxLength;
                // A list whose command takes nothing else: its entries are
                // the only values, as the console's combo holds them.
                if (row.kind == ControlKind::Combo && known && known->listOnly)
                    field.allowed = comboLists(panel.name).value(field.key);
                if (!known)
                    field.description = field.key;
            }
            panel.fields.append(field);
        }
        schema.append(panel);
    }
    return schema;
}

} // namespace


const InputText* inputText(const QString& key)
{
    // A linear, case-sensitive scan that returns the first exact match.
    for (const InputText& text : kInputs)
        if (key == QLatin1String(text.key))
            return &text;
    return nullptr;
}

QHash<QString, QStringList> comboLists(const QString& panel)
{
    // Combo3 and Combo4 share one list of hours, as do soglia1 and soglia2 (speeds) and orario_0
    // and orario_1 (hours). Any other panel gives an empty hash.
    if (panel == QLatin1String("pagina_web")) {
        const QStringList hours = listEntries(commands::sendingHours());
        return {{QStringLiteral("Combo2"), listEntries(commands::windThresholds())},
                {QStringLiteral("Combo3"), hours},
                {QStringLiteral("Combo4"), hours},
                {QStringLiteral("Combo5"), listEntries(commands::updateFrequencies())}};
    }
    if (panel == QLatin1String("allarmi")) {
        const QStringList speeds = listEntries(commands::thresholdSpeeds());
        const QStringList hours = listEntries(commands::alarmHours());
        return {{QStringLiteral("soglia1"), speeds},
                {QStringLiteral("soglia2"), speeds},
                {QStringLiteral("orario_0"), hours},
                {QStringLiteral("orario_1"), hours}};
    }
    if (panel == QLatin1String("webcam"))
        return {{QStringLiteral("Combo6"), listEntries(commands::webcamResolutions())},
                {QStringLiteral("Combo1"), listEntries(commands::imageCompressions())},
                {QStringLiteral("Combo7"), listEntries(commands::imageFrequencies())}};
    if (panel == QLatin1String("setting"))
        return {{QStringLiteral("Combo8"), listEntries(commands::anemometerTypes())},
                {QStringLiteral("Combo9"), listEntries(commands::baseFunctions())},
                {QStringLiteral("Combo10"), listEntries(commands::phpFileLocations())}};
    return {};
}

const ProfileSchema& InputSchema::schema()
{
    // A function-local static is built on the first call, with initialization the language makes
    // thread-safe. Every later call returns the same object.
    static const ProfileSchema schema = makeSchema();
    return schema;
}

PanelValues InputSchema::startValues(const QString& panel)
{
    QHash<QString, QString> values;
    // An unknown panel gives empty values rather than failing.
    const PanelTable* table = panelTable(panel.toStdString());
    if (!table)
        return PanelValues(values);
    for (const ControlRow& row : table->rows) {
        if (!isInput(row))
            continue;
        const QString key = controlName(row.name, row.index);
        const QString text = QString::fromUtf8(row.text ? row.text : "");
        switch (row.kind) {
        case ControlKind::Check:
        case ControlKind::Option:
            // Flags start as "1" or "0" from row.on, the same texts that setOne and apply compare
            // options against.
            values.insert(key, row.on ? QStringLiteral("1") : QStringLiteral("0"));
            break;
        case ControlKind::Text:
            // A text box's start text is cut to its limit: maxLength 4 with "abcdef" gives "abcd".
            // With no limit the text is kept whole, as it is for combos and other kinds.
            values.insert(key, row.maxLength > 0 ? text.left(row.maxLength) : text);
            break;
        default:
            values.insert(key, text);
            break;
        }
    }
    return PanelValues(values);
}

} // namespace panelmodel
