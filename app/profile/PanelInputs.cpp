#include "app/profile/PanelInputs.h"

#include "app/panels/Panels.h"
#include "stations/StationInputs.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QWidget>

namespace {

using stations::InputText;
using stations::PanelText;
using stations::inputText;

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
    for (const PanelText& text : stations::panelTexts()) {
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
