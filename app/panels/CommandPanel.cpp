#include "app/panels/CommandPanel.h"

#include "app/panels/PanelContext.h"
#include "commands/FixedCommands.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

namespace {

template <typename T>
T* require(const QWidget* panel, const char* name, int index)
{
    T* control = panels::findControl<T>(panel, name, index);
    Q_ASSERT_X(control, "CommandPanel", qPrintable(panels::controlName(name, index)));
    return control;
}

// The button's name without the index of its group: "Command87_0" -> "Command87".
QString groupName(const QString& objectName)
{
    const int underscore = objectName.lastIndexOf(QLatin1Char('_'));
    if (underscore < 0)
        return objectName;
    bool isIndex = false;
    objectName.mid(underscore + 1).toInt(&isIndex);
    return isIndex ? objectName.left(underscore) : objectName;
}

} // namespace

CommandPanel::CommandPanel(PanelContext& context, QWidget* area, const panels::PanelLook& look,
                           std::span<const panels::Row> rows,
                           const QHash<QString, QStringList>& lists)
    : QObject(nullptr), context_(context), panel_(panels::ControlTable::makePanel(area, look))
{
    setParent(panel_);
    panels::ControlTable::build(panel_, rows, lists);
    wireFixedCommands();
}

void CommandPanel::wireFixedCommands()
{
    const auto buttons = panel_->findChildren<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly);
    for (QAbstractButton* b : buttons) {
        if (qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b))
            continue;
        for (const commands::FixedCommand& fixed : commands::fixedCommands()) {
            const QString name = QString::fromUtf8(fixed.button.data(), qsizetype(fixed.button.size()));
            if (name != b->objectName() && name != groupName(b->objectName()))
                continue;
            const commands::Command command{std::string(fixed.text), std::string(fixed.sms)};
            connect(b, &QAbstractButton::clicked, this, [this, command] { context_.deliver(command); });
            break;
        }
    }
}

void CommandPanel::onPress(const char* name, int index, std::function<void()> handler)
{
    // Whether a press may be made is decided once, where it delivers.
    connect(button(name, index), &QAbstractButton::clicked, this, std::move(handler));
}

QAbstractButton* CommandPanel::button(const char* name, int index) const
{
    return require<QAbstractButton>(panel_, name, index);
}

QCheckBox* CommandPanel::check(const char* name, int index) const
{
    return require<QCheckBox>(panel_, name, index);
}

QRadioButton* CommandPanel::option(const char* name, int index) const
{
    return require<QRadioButton>(panel_, name, index);
}

QComboBox* CommandPanel::combo(const char* name, int index) const
{
    return require<QComboBox>(panel_, name, index);
}

QLineEdit* CommandPanel::edit(const char* name, int index) const
{
    return require<QLineEdit>(panel_, name, index);
}

bool CommandPanel::ticked(const char* name, int index) const
{
    return check(name, index)->isChecked();
}

bool CommandPanel::selected(const char* name, int index) const
{
    return option(name, index)->isChecked();
}

std::string CommandPanel::comboText(const char* name, int index) const
{
    return toBytes(combo(name, index)->currentText());
}

std::string CommandPanel::editText(const char* name, int index) const
{
    return toBytes(edit(name, index)->text());
}
