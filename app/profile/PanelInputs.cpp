#include "app/profile/PanelInputs.h"

#include "app/panels/Panels.h"
#include "panelmodel/InputSchema.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QWidget>

namespace {

bool isInput(const QWidget* w)
{
    if (w->objectName().isEmpty() || qobject_cast<QComboBox*>(w->parentWidget()))
        return false;
    return qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w)
           || qobject_cast<const QComboBox*>(w) || qobject_cast<const QLineEdit*>(w);
}

} // namespace

PanelInputs::PanelInputs(Panels& panels) : panels_(panels) {}

const ProfileSchema& PanelInputs::schema()
{
    return panelmodel::InputSchema::schema();
}

QList<StationProfile::Value> PanelInputs::read()
{
    return panels_.model().values();
}

QStringList PanelInputs::apply(const QList<StationProfile::Value>& values)
{
    return panels_.model().apply(values, panelmodel::Origin::Profile);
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
