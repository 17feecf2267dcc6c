#include "app/panels/ControlTable.h"

#include "widgets/Twips.h"
#include "widgets/FilledButton.h"
#include "widgets/OutlineShape.h"
#include "widgets/PanelBox.h"
#include "widgets/FormStyle.h"
#include "core/Windows1252.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace panels {

using widgets::ColourPair;
using widgets::formFont;
using widgets::resolveColour;

namespace {

// The panel area of the main window's client area, in twips.
constexpr int kAreaLeft = 120;
constexpr int kAreaTop = 1560;
constexpr int kAreaWidth = 6495;
constexpr int kAreaHeight = 4215;

bool isWindowless(ControlKind kind)
{
    // Labels, shapes and lines are drawn on the panel itself, under every
    // control that has a window of its own.
    return kind == ControlKind::Label || kind == ControlKind::Rect || kind == ControlKind::Line;
}

// A label one line high keeps its text on that line. The free fonts that
// stand in for the form fonts run a few pixels wider than the originals, so
// where the text would not fit the label is widened to it rather than losing
// its last word.
// A label of several lines whose text would run past its last line is set
// narrower instead.
void fitOneLineLabel(QLabel* label)
{
    const QFontMetrics metrics(label->font());
    if (label->height() >= 2 * metrics.height()) {
        label->setFont(widgets::fittedFont(label->font(), label->contentsRect().size(),
                                           int(label->alignment()) | Qt::TextWordWrap, label->text()));
        return;
    }
    label->setWordWrap(false);
    const int needed = metrics.horizontalAdvance(label->text()) + 1;
    if (needed > label->width())
        label->resize(needed, label->height());
}

QWidget* createControl(QWidget* panel, const ControlRow& row, const QHash<QString, QStringList>& lists,
                       QButtonGroup*& options)
{
    const QString name = controlName(row.name, row.index);
    const QString text = QString::fromUtf8(row.text ? row.text : "");
    const QRect rect = twipsRect(row.left, row.top, row.width, row.height);
    QWidget* control = nullptr;

    switch (row.kind) {
    case ControlKind::Label: {
        auto* label = new QLabel(text, panel);
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        control = label;
        break;
    }
    case ControlKind::Button: {
        auto* button = new FilledButton(text, panel);
        button->setAutoDefault(false);
        if (row.fill.source != Colour::Source::None) {
            const ColourPair pair = resolveColour(row.fill, panel->window()->palette());
            button->setFill(pair.background, pair.text);
        }
        control = button;
        break;
    }
    case ControlKind::Check: {
        auto* box = new QCheckBox(text, panel);
        box->setChecked(row.on);
        control = box;
        break;
    }
    case ControlKind::Option: {
        auto* option = new QRadioButton(text, panel);
        if (!options) {
            options = new QButtonGroup(panel);
            options->setObjectName(QStringLiteral("options"));
            options->setExclusive(true);
        }
        options->addButton(option);
        option->setChecked(row.on);
        control = option;
        break;
    }
    case ControlKind::Combo: {
        auto* combo = new QComboBox(panel);
        combo->setEditable(true);
        // The commands compare the text exactly, with case: no completion
        // may correct what the operator typed, and typing adds no entry.
        combo->setCompleter(nullptr);
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->setDuplicatesEnabled(true);
        combo->addItems(lists.value(name));
        // The start text after the list: the entry it names becomes current.
        const int entry = combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (entry >= 0)
            combo->setCurrentIndex(entry);
        combo->setEditText(text);
        control = combo;
        break;
    }
    case ControlKind::Text: {
        auto* edit = new QLineEdit(panel);
        if (row.maxLength > 0)
            edit->setMaxLength(row.maxLength);
        edit->setText(text);
        edit->setCursorPosition(0);
        control = edit;
        break;
    }
    case ControlKind::Rect:
        control = OutlineShape::rectangle(rect, panel);
        break;
    case ControlKind::Line:
        control = OutlineShape::line(QPoint(twips(row.left), twips(row.top)),
                                     QPoint(twips(row.width), twips(row.height)), panel);
        break;
    case ControlKind::Picture: {
        auto* picture = new QLabel(panel);
        picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        control = picture;
        break;
    }
    }

    control->setObjectName(name);
    if (row.kind != ControlKind::Line && row.kind != ControlKind::Rect)
        control->setGeometry(rect);
    if (row.kind != ControlKind::Line && row.kind != ControlKind::Rect && row.kind != ControlKind::Picture)
        control->setFont(formFont(row.font, row.size, row.bold));
    if (auto* label = qobject_cast<QLabel*>(control); label && row.kind == ControlKind::Label)
        fitOneLineLabel(label);
    return control;
}

} // namespace

QRect ControlTable::panelArea()
{
    return twipsRect(kAreaLeft, kAreaTop, kAreaWidth, kAreaHeight);
}

QWidget* ControlTable::makePanel(QWidget* area, const PanelLook& look)
{
    QWidget* panel = nullptr;
    if (look.caption) {
        panel = new PanelBox(QString::fromUtf8(look.caption), area);
    } else {
        auto* frame = new QFrame(area);
        frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
        panel = frame;
    }
    panel->setObjectName(QString::fromUtf8(look.name));
    panel->setGeometry(panelArea());
    // The caption's font; every control sets its own.
    panel->setFont(formFont(widgets::kTimesNewRoman, 11.25, false));

    // The background is shared by the labels, check boxes and option
    // buttons, which draw none of their own. Text boxes and combos are
    // white with black text, as on the forms, whatever the desktop theme.
    const ColourPair colours = resolveColour(look.background, area->palette());
    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, colours.background);
    pal.setColor(QPalette::WindowText, colours.text);
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::Text, Qt::black);
    panel->setPalette(pal);
    panel->setAutoFillBackground(true);
    panel->hide();
    return panel;
}

void ControlTable::build(QWidget* panel, std::span<const ControlRow> rows,
                         const QHash<QString, QStringList>& lists)
{
    QButtonGroup* options = panel->findChild<QButtonGroup*>(QStringLiteral("options"),
                                                           Qt::FindDirectChildrenOnly);
    // Windowless controls first, so that every windowed control lies above
    // them; tab order follows the table among the windowed ones.
    for (const ControlRow& row : rows)
        if (isWindowless(row.kind))
            createControl(panel, row, lists, options);
    for (const ControlRow& row : rows)
        if (!isWindowless(row.kind))
            createControl(panel, row, lists, options);
}

} // namespace panels
