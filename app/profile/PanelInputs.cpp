/*
 * Adapts the command panels to the profile code. The schema, reading and applying go through the
 * panels' shared input model, while input(), valueOf() and setValue() work on the widgets
 * themselves. Values are strings: "1" or "0" for buttons, the current text for combos and line
 * edits.
 */
#include "app/profile/PanelInputs.h"

#include "app/panels/Panels.h"
#include "panelmodel/ControlRow.h"
#include "panelmodel/InputSchema.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QWidget>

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
    // Origin::Profile marks these changes as coming from a profile. The model returns the panels
    // whose inputs changed.
    return panels_.model().apply(values, panelmodel::Origin::Profile);
}

QWidget* PanelInputs::input(const QString& panel, const QString& key)
{
    // An input the schema knows: a direct child of its panel.
    QWidget* widget = panels_.panel(panel);
    // Both the panel widget and its model table must exist for the key to be resolved.
    const panelmodel::PanelTable* table = panelmodel::panelTable(panel.toStdString());
    if (!widget || !table)
        return nullptr;
    // Only rows the table counts as inputs match, on the full name built from name and index. The
    // direct-children search skips same-named widgets deeper down.
    for (const panelmodel::ControlRow& row : table->rows)
        if (panelmodel::isInput(row) && panelmodel::controlName(row.name, row.index) == key)
            return widget->findChild<QWidget*>(key, Qt::FindDirectChildrenOnly);
    return nullptr;
}

QString PanelInputs::valueOf(const QWidget* input)
{
    // QAbstractButton covers both check boxes and option buttons. Any other widget type gives an
    // empty string.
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
    // Only exactly "1" checks: "0", an empty value or "true" all uncheck.
    const bool on = value == QLatin1String("1");
    if (auto* radio = qobject_cast<QRadioButton*>(input)) {
        // An exclusive group keeps its chosen button checked: let go of the
        // rule while unchecking, so that "none chosen" can be restored.
        QButtonGroup* group = radio->group();
        // The exclusivity is remembered so that it can be restored: the group's setting if the
        // button has a group, otherwise its own auto-exclusivity.
        const bool exclusive = group ? group->exclusive() : radio->autoExclusive();
        if (!on) {
            if (group)
                group->setExclusive(false);
            else
                radio->setAutoExclusive(false);
        }
        // For example, if Option5 is checked and gets "0", the rule is lifted, Option5 is
        // unchecked with no option chosen, and the rule comes back. Checking needs no change,
        // because the exclusive rule unchecks the others.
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
        // The cursor is moved to the start so that a long value shows its beginning.
        edit->setCursorPosition(0);
    }
}
