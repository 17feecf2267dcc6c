#include "app/profile/PanelInputs.h"

#include "app/panels/Panels.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QWidget>

namespace {

// The panels as a profile lists them: the selector buttons' order, then the
// service panel.
struct PanelText {
    const char* name;
    const char* title;
    const char* optionGroup; // what its option buttons choose
};
constexpr PanelText kPanels[] = {
    {"impostazioni", "Impostazioni varie", "unità di misura"},
    {"internet", "Server web", "gestore telefonico"},
    {"utenti", "Utenti", "lista selezionata"},
    {"sdcard", "SD CARD", ""},
    {"messag", "Messaggio vocale", ""},
    {"pagina_web", "Pagina web", ""},
    {"allarmi", "Allarmi", ""},
    {"webcam", "Webcam", ""},
    {"setting", "Impostazioni di servizio", "memoria selezionata"},
};

// What the operator reads for inputs whose own text does not say it: text
// boxes and combos, and check boxes with a bare caption.
struct InputText {
    const char* key;
    const char* description;
    int numberMax = -1;
    bool secret = false;
    // A combo whose command knows only the entries of its list: another text
    // builds nothing (Combo6) or sends the last choice again (Combo8 to 10).
    bool listOnly = false;
};
// clang-format off
constexpr InputText kInputs[] = {
    {"Text9",     "Nuovo PIN"},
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
    {"Combo2",    "Soglia vento filtro aggiornamento dati"},
    {"Combo3",    "Orario inizio invio dati su server", 207},
    {"Combo4",    "Orario fine invio dati su server", 207},
    {"Combo5",    "Frequenza aggiornamento pagina web"},
    {"soglia1",   "Soglia 1 velocità vento"},
    {"soglia2",   "Soglia 2 velocità vento"},
    {"orario_0",  "Orario inizio invio allarmi"},
    {"orario_1",  "Orario fine invio allarmi"},
    {"Combo6",    "Risoluzione webcam", -1, false, true},
    {"Combo1",    "Compressione immagine"},
    {"Combo7",    "Frequenza aggiornamento immagine"},
    {"Combo8",    "Tipo anemometro", -1, false, true},
    {"Combo9",    "Funzione base centralina", -1, false, true},
    {"Combo10",   "Posizione file php nel server web", -1, false, true},
    {"Text6",     "Valore QNH-QFE"},
};
// clang-format on

const InputText* inputText(const QString& key)
{
    for (const InputText& text : kInputs)
        if (key == QLatin1String(text.key))
            return &text;
    return nullptr;
}

bool isInput(const QWidget* w)
{
    if (w->objectName().isEmpty() || qobject_cast<QComboBox*>(w->parentWidget()))
        return false;
    return qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w)
           || qobject_cast<const QComboBox*>(w) || qobject_cast<const QLineEdit*>(w);
}

QList<QWidget*> inputsOf(const QWidget* panel)
{
    QList<QWidget*> inputs;
    for (QWidget* w : panel->findChildren<QWidget*>())
        if (isInput(w))
            inputs.append(w);
    return inputs;
}

} // namespace

PanelInputs::PanelInputs(Panels& panels) : panels_(panels) {}

const ProfileSchema& PanelInputs::schema()
{
    if (!schema_.isEmpty())
        return schema_;
    for (const PanelText& text : kPanels) {
        ProfilePanel panel;
        panel.name = QString::fromLatin1(text.name);
        panel.title = QString::fromUtf8(text.title);
        panel.optionGroup = QString::fromUtf8(text.optionGroup);
        const QWidget* widget = panels_.panel(panel.name);
        if (!widget)
            continue;
        for (const QWidget* w : inputsOf(widget)) {
            ProfileField field;
            field.key = w->objectName();
            const InputText* known = inputText(field.key);
            if (known) {
                field.description = QString::fromUtf8(known->description);
                field.numberMax = known->numberMax;
                field.secret = known->secret;
            }
            if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
                field.kind = ProfileField::Kind::Flag;
                field.option = qobject_cast<const QRadioButton*>(w) != nullptr;
                if (!known)
                    field.description = button->text().trimmed();
            } else {
                field.kind = ProfileField::Kind::Text;
                if (const auto* edit = qobject_cast<const QLineEdit*>(w))
                    field.maxLength = edit->maxLength();
                // A list the operator cannot type into, or whose command
                // takes nothing else: its entries are the only values.
                const auto* combo = qobject_cast<const QComboBox*>(w);
                if (combo && (!combo->isEditable() || (known && known->listOnly)))
                    for (int i = 0; i < combo->count(); ++i)
                        field.allowed.append(combo->itemText(i));
                if (!known)
                    field.description = field.key;
            }
            panel.fields.append(field);
        }
        schema_.append(panel);
    }
    return schema_;
}

QList<StationProfile::Value> PanelInputs::read()
{
    QList<StationProfile::Value> values;
    for (const ProfilePanel& panel : schema()) {
        for (const ProfileField& field : panel.fields) {
            if (field.secret)
                continue;
            if (const QWidget* w = input(panel.name, field.key))
                values.append({panel.name, field.key, valueOf(w)});
        }
    }
    return values;
}

QStringList PanelInputs::apply(const QList<StationProfile::Value>& values)
{
    schema();
    QStringList changed;
    // Option buttons set to 0 first: selecting one afterwards then leaves the
    // group as the profile says, whatever it held before.
    for (int pass = 0; pass < 2; ++pass) {
        for (const StationProfile::Value& v : values) {
            QWidget* w = input(v.panel, v.key);
            if (!w)
                continue;
            const bool option = qobject_cast<QRadioButton*>(w) != nullptr;
            if ((pass == 0) != (option && v.value == QLatin1String("0")))
                continue;
            if (valueOf(w) == v.value)
                continue;
            setValue(w, v.value);
            if (!changed.contains(v.panel))
                changed.append(v.panel);
        }
    }
    return changed;
}

QWidget* PanelInputs::input(const QString& panel, const QString& key)
{
    QWidget* widget = panels_.panel(panel);
    if (!widget)
        return nullptr;
    for (QWidget* w : widget->findChildren<QWidget*>(key))
        if (isInput(w))
            return w;
    return nullptr;
}

QString PanelInputs::valueOf(const QWidget* input)
{
    if (const auto* button = qobject_cast<const QAbstractButton*>(input))
        return button->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    if (const auto* combo = qobject_cast<const QComboBox*>(input))
        return combo->currentText();
    if (const auto* edit = qobject_cast<const QLineEdit*>(input))
        return edit->text();
    return {};
}

void PanelInputs::setValue(QWidget* input, const QString& value)
{
    const bool on = value == QLatin1String("1");
    if (auto* radio = qobject_cast<QRadioButton*>(input)) {
        // An exclusive group keeps its chosen button checked: let go of the
        // rule while unchecking, so that "none chosen" can be restored.
        QButtonGroup* group = radio->group();
        const bool exclusive = group ? group->exclusive() : radio->autoExclusive();
        if (!on) {
            if (group)
                group->setExclusive(false);
            else
                radio->setAutoExclusive(false);
        }
        radio->setChecked(on);
        if (!on) {
            if (group)
                group->setExclusive(exclusive);
            else
                radio->setAutoExclusive(exclusive);
        }
        return;
    }
    if (auto* box = qobject_cast<QCheckBox*>(input)) {
        box->setChecked(on);
        return;
    }
    if (auto* combo = qobject_cast<QComboBox*>(input)) {
        // As at start: the entry it names becomes current, then the text.
        const int entry = combo->findText(value, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (entry >= 0)
            combo->setCurrentIndex(entry);
        combo->setEditText(value);
        return;
    }
    if (auto* edit = qobject_cast<QLineEdit*>(input)) {
        edit->setText(value);
        edit->setCursorPosition(0);
    }
}
