/*
 * Builds one panel's widget from its control table, registers the panel's command buttons and
 * binds its inputs to the shared input model in both directions. The constructor creates the
 * controls first, then registers the buttons that send fixed commands and binds the inputs.
 * Subclasses then call addModelCommands, nameInputs and setTabStops. Each of these finds its
 * controls through require, which throws std::logic_error when one is absent. Every registration
 * ends in add, which keeps commands_ in table order and connects the button's click to
 * PanelContext::send.
 */
#include "app/panels/CommandPanel.h"

#include "app/panels/PanelContext.h"
#include "app/profile/PanelInputs.h"
#include "commands/FixedCommands.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <QDateTime>

#include <algorithm>

namespace {

// The button's name without the index of its group: "Command87_0" -> "Command87".
QString groupName(const QString& objectName)
{
    const int underscore = objectName.lastIndexOf(QLatin1Char('_'));
    if (underscore < 0)
        return objectName;
    // Only a trailing part that parses as an integer is cut: "Command87_1" gives "Command87",
    // while "Label_x" keeps its whole name because toInt fails on "x".
    bool isIndex = false;
    objectName.mid(underscore + 1).toInt(&isIndex);
    return isIndex ? objectName.left(underscore) : objectName;
}

} // namespace

CommandPanel::CommandPanel(PanelContext& context, QWidget* area, const panels::PanelLook& look,
                           std::span<const panels::ControlRow> rows,
                           const QHash<QString, QStringList>& lists)
    : QObject(nullptr), context_(context), panel_(panels::ControlTable::makePanel(area, look)), rows_(rows)
{
    // The panel widget is made in the initializer list before this object can have a parent, so
    // parenthood is set here: the panel then deletes this object along with itself.
    setParent(panel_);
    // The controls must exist before addFixedCommands and bindInputs look them up among the
    // panel's direct children.
    panels::ControlTable::build(panel_, rows, lists);
    addFixedCommands();
    bindInputs();
}

QString CommandPanel::name() const
{
    return panel_->objectName();
}

const PanelCommand* CommandPanel::command(const QString& objectName) const
{
    // Linear search by objectName; the first entry with that name wins.
    const auto found = std::find_if(commands_.begin(), commands_.end(),
                                    [&](const PanelCommand& c) { return c.objectName == objectName; });
    return found == commands_.end() ? nullptr : &*found;
}

void CommandPanel::missingControl(const char* control, int index, const char* type) const
{
    fault(QStringLiteral("il controllo %1 (%2) manca nella sua tabella dei controlli.")
              .arg(panels::controlName(control, index), QString::fromLatin1(type)));
}

void CommandPanel::fault(const QString& what) const
{
    throw std::logic_error(QStringLiteral("Pannello \"%1\": %2").arg(name(), what).toStdString());
}

void CommandPanel::nameInputs(std::span<const panels::InputLabel> labels)
{
    for (const panels::InputLabel& entry : labels) {
        auto* input = require<QWidget>(entry.input, entry.inputIndex);
        // A null name becomes empty here, so the label's text can fill it in below.
        QString accessibleName = QString::fromUtf8(entry.name ? entry.name : "");
        // An empty name (kDescribed): the schema's description. Told by its
        // content: the same literal may lie at two addresses in two units.
        if (entry.name && !*entry.name) {
            const panelmodel::InputText* described = panelmodel::inputText(input->objectName());
            if (!described)
                fault(QStringLiteral("il campo %1 non ha una descrizione.").arg(input->objectName()));
            // fault never returns, so described is non-null here.
            accessibleName = QString::fromUtf8(described->description);
        }
        if (entry.label) {
            auto* label = require<QLabel>(entry.label, entry.labelIndex);
            label->setBuddy(input);
            // The label's text is used only when no explicit or schema name was given. For
            // example, AlarmPanel's "soglia1" entry has a null name, so it is named after the
            // trimmed text of Label1 at index 0.
            if (accessibleName.isEmpty())
                accessibleName = label->text().trimmed();
        }
        // A combo is read with the label that labels it (on this desktop its
        // own name is its text): one without a label of its own on the form
        // gets a hidden one, or it would be read with the panel's caption.
        if (!entry.label && qobject_cast<QComboBox*>(input)) {
            // The hidden label is a QLabel with no focus, so it passes the name check below and is
            // not required in setTabStops.
            auto* hidden = new QLabel(accessibleName, panel_);
            hidden->setObjectName(input->objectName() + QStringLiteral("_etichetta"));
            hidden->setBuddy(input);
            hidden->hide();
        }
        if (entry.describedBy)
            input->setAccessibleDescription(require<QLabel>(entry.describedBy, entry.describedByIndex)->text().trimmed());
        input->setAccessibleName(accessibleName);
        // An editable combo's text field is reached on its own by assistive
        // technology: it carries the same name.
        if (auto* combo = qobject_cast<QComboBox*>(input); combo && combo->lineEdit())
            combo->lineEdit()->setAccessibleName(accessibleName);
    }
    // This check runs after every entry is named. Any direct-child text box or combo left without
    // a name throws, including one that no entry lists.
    const auto inputs = panel_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* input : inputs) {
        if (!qobject_cast<QLineEdit*>(input) && !qobject_cast<QComboBox*>(input))
            continue;
        if (input->accessibleName().isEmpty())
            fault(QStringLiteral("il campo %1 non ha un nome per le tecnologie assistive.").arg(input->objectName()));
    }
}

void CommandPanel::setTabStops(std::span<const panels::TabStop> stops)
{
    // Clearing first makes a second call replace the order rather than extend it.
    tabStops_.clear();
    for (const panels::TabStop& stop : stops) {
        QWidget* control = require<QWidget>(stop.name, stop.index);
        if (std::find(tabStops_.begin(), tabStops_.end(), control) != tabStops_.end())
            fault(QStringLiteral("%1 compare due volte nell'ordine di tabulazione.").arg(control->objectName()));
        // Each stop is chained after the previous one. In AlarmPanel this gives soglia1, then
        // soglia2, then Command8, and so on.
        if (!tabStops_.empty())
            QWidget::setTabOrder(tabStops_.back(), control);
        tabStops_.push_back(control);
    }
    // Any direct child whose focus policy includes Tab focus but is missing from the list throws.
    const auto controls = panel_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* control : controls) {
        if (control->focusPolicy() & Qt::TabFocus
            && std::find(tabStops_.begin(), tabStops_.end(), control) == tabStops_.end())
            fault(QStringLiteral("%1 manca nell'ordine di tabulazione.").arg(control->objectName()));
    }
}

void CommandPanel::addFixedCommands()
{
    const auto buttons = panel_->findChildren<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly);
    for (QAbstractButton* b : buttons) {
        // Check boxes and option buttons are inputs, never commands.
        if (qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b))
            continue;
        for (const commands::FixedCommand& fixed : commands::fixedCommands()) {
            // The name is built from data and size, so it does not depend on a terminating null.
            const QString fixedName = QString::fromUtf8(fixed.button.data(), qsizetype(fixed.button.size()));
            // A group matches on its base name, so "Command87_0" and "Command87_1" both send the
            // fixed "Command87". The break keeps only the first match.
            if (fixedName != b->objectName() && fixedName != groupName(b->objectName()))
                continue;
            // The text is copied into the closure once, so every press builds the same command.
            const commands::Command command{std::string(fixed.text), std::string(fixed.sms)};
            addCommand(b, fixed.erases ? Effect::Erases : Effect::Keeps,
                       [command] { return built(command); });
            break;
        }
    }
}

void CommandPanel::addCommand(QAbstractButton* button, Effect effect, std::function<BuiltCommand()> build)
{
    PanelCommand command;
    command.button = button;
    command.destructive = effect == Effect::Erases;
    command.build = std::move(build);
    add(std::move(command));
}

void CommandPanel::addServerUpload(QAbstractButton* button, std::function<commands::ServerSettings()> read)
{
    PanelCommand command;
    command.button = button;
    command.serverUpload = true;
    // The read runs at click time, not at registration.
    command.build = [read = std::move(read)] { return BuiltCommand{read()}; };
    add(std::move(command));
}

void CommandPanel::addModelCommands()
{
    // Commands are looked up by the panel's objectName. Each build reads the option code and the
    // current time when the button is clicked.
    for (const panelmodel::InputCommand* command : panelmodel::commandsOf(name())) {
        auto* button = require<QAbstractButton>(command->name, command->index);
        if (command->serverUpload)
            addServerUpload(button, [this, command] {
                return std::get<commands::ServerSettings>(
                    context_.model().build(*command, {context_.optionCode(), QDateTime::currentDateTime()}));
            });
        else
            addCommand(button, command->destructive ? Effect::Erases : Effect::Keeps, [this, command] {
                return context_.model().build(*command, {context_.optionCode(), QDateTime::currentDateTime()});
            });
    }
}

void CommandPanel::bindInputs()
{
    panelmodel::InputModel& model = context_.model();
    const QString panel = name();
    QHash<QString, QWidget*> inputs;
    for (const panels::ControlRow& row : rows_) {
        // Rows that are not inputs, or whose control is not a direct child, are skipped without
        // error.
        if (!panelmodel::isInput(row))
            continue;
        const QString key = panels::controlName(row.name, row.index);
        QWidget* input = panel_->findChild<QWidget*>(key, Qt::FindDirectChildrenOnly);
        if (!input)
            continue;
        inputs.insert(key, input);
        // What the model holds (a profile loaded before this panel was
        // first shown) is shown at once.
        if (PanelInputs::valueOf(input) != model.value(panel, key)) {
            // showing_ makes the change signal fired by setValue skip the write back to the model
            // as an Operator change.
            showing_ = true;
            PanelInputs::setValue(input, model.value(panel, key));
            showing_ = false;
        }
        // panel and key are captured by value; model is captured by reference and is owned by the
        // context.
        const auto changed = [this, &model, panel, key, input] {
            if (!showing_)
                model.put(panel, key, PanelInputs::valueOf(input), panelmodel::Origin::Operator);
        };
        // QAbstractButton is tested first, so check boxes and option buttons bind through toggled.
        if (auto* button = qobject_cast<QAbstractButton*>(input))
            connect(button, &QAbstractButton::toggled, this, changed);
        else if (auto* combo = qobject_cast<QComboBox*>(input))
            connect(combo, &QComboBox::currentTextChanged, this, changed);
        else if (auto* edit = qobject_cast<QLineEdit*>(input))
            connect(edit, &QLineEdit::textChanged, this, changed);
    }
    // The copied hash maps model keys to controls. Keys of other controls are ignored, and an
    // equal value sets nothing, so no signal fires.
    context_.watch(panel, [this, inputs](const QString& key, const QString& value) {
        QWidget* input = inputs.value(key);
        if (!input || PanelInputs::valueOf(input) == value)
            return;
        showing_ = true;
        PanelInputs::setValue(input, value);
        showing_ = false;
    });
}

void CommandPanel::add(PanelCommand command)
{
    // Name, caption and panel are read from the button once, at registration.
    command.objectName = command.button->objectName();
    command.caption = command.button->text();
    command.panel = name();

    // Keep the entries in the order of the table.
    const auto rowOf = [this](const QString& objectName) {
        const auto found = std::find_if(rows_.begin(), rows_.end(), [&](const panels::ControlRow& row) {
            return panels::controlName(row.name, row.index) == objectName;
        });
        // A button missing from the table gets rows_.size(), which sorts it after every table
        // button.
        return found - rows_.begin();
    };
    // The entry goes before the first entry whose row comes later, so entries with equal rows keep
    // the order in which they were added.
    const auto place = std::find_if(commands_.begin(), commands_.end(), [&](const PanelCommand& c) {
        return rowOf(c.objectName) > rowOf(command.objectName);
    });
    const QString objectName = command.objectName;
    QAbstractButton* button = command.button;
    commands_.insert(place, std::move(command));

    // Whether a press may be made is decided once, where it delivers.
    connect(button, &QAbstractButton::clicked, this, [this, objectName] {
        if (const PanelCommand* entry = this->command(objectName))
            context_.send(*entry);
    });
}
