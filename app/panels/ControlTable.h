#pragma once

#include <QHash>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <span>
#include <string>
#include <vector>

#include "panelmodel/ControlRow.h"
#include "widgets/FormStyle.h"

namespace panels {

using widgets::Colour;
using widgets::rgb;
using widgets::systemColour;

using panelmodel::ControlKind;
using panelmodel::ControlRow;
using panelmodel::PanelLook;
using panelmodel::controlName;

// What names an input of a panel for assistive technology: the label that
// describes that input alone (made its buddy), and the name itself where the
// label's text is not the name as it stands (or there is no such label: then
// the name gives the meaning the form layout gives the input).
inline constexpr const char* kDescribed = "";

struct InputLabel {
    const char* input;
    int inputIndex;
    const char* label;     // nullptr: no label describes this input alone
    int labelIndex;
    const char* name;      // UTF-8; nullptr: the label's text, blanks trimmed; kDescribed (empty):
                           // the description the inputs' schema gives it (the one wording of it)
    const char* describedBy = nullptr; // a second label that tells more (its text, as description)
    int describedByIndex = -1;
};

// One stop of a panel's Tab order, in reading order: down each column of a
// frame, a frame's inputs before the buttons that send them.
struct TabStop {
    const char* name;
    int index;
};

// The control `name` (index `index`, or none) created in `panel`.
template <typename T>
T* findControl(const QWidget* panel, const char* name, int index = -1)
{
    return panel->findChild<T*>(controlName(name, index), Qt::FindDirectChildrenOnly);
}

class ControlTable {
public:
    // Where every panel lies in the main window's client area, in pixels.
    static QRect panelArea();

    // Creates the panel (a group box, or a plain frame when it has no caption)
    // as a child of `area` at the panel area's place, hidden.
    static QWidget* makePanel(QWidget* area, const PanelLook& look);

    // Creates the controls of `rows` inside `panel`. Combos are filled from
    // `lists` (by objectName) before their start text is set. The option
    // buttons of the panel form one exclusive QButtonGroup.
    static void build(QWidget* panel, std::span<const ControlRow> rows,
                      const QHash<QString, QStringList>& lists = {});
};

} // namespace panels
