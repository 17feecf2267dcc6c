#pragma once

#include "core/FormColour.h"

#include <QString>

#include <span>
#include <string_view>

namespace panelmodel {

using form::Colour;
using form::rgb;
using form::systemColour;

// What a row of a control table creates.
enum class ControlKind {
    Label,   // QLabel, plain text, word-wrapped
    Button,  // FilledButton (word-wrapped caption, optional fill)
    Check,   // QCheckBox
    Option,  // QRadioButton, in the panel's one exclusive group
    Combo,   // editable QComboBox, exact text (no completion, no insert)
    Text,    // QLineEdit
    Rect,    // outline rectangle
    Line,    // straight line: left, top, width, height hold x1, y1, x2, y2
    Picture, // QLabel showing a pixmap at natural size
};

// One control of a panel, positions and sizes in twips relative to the
// panel's top-left corner.
struct ControlRow {
    ControlKind kind;
    const char* name;  // objectName; "" for unnamed shapes
    int index;         // member index of an indexed group, or -1
    const char* text;  // caption or text at start, UTF-8
    int left;
    int top;
    int width;
    int height;
    const char* font = nullptr; // nullptr: no font set on the form
    double size = 0;            // points
    bool bold = false;
    Colour fill = {};   // buttons drawn filled with a background colour
    int maxLength = 0;  // text boxes; 0: no limit
    bool on = false;    // check box ticked / option selected at start
};

// A panel of the panel area and how it looks.
// The one list of the command panels (panelTables()): name, caption, colour,
// and what the operator reads of each in a profile.
struct PanelLook {
    const char* name;    // objectName, e.g. "impostazioni"
    const char* caption; // nullptr: a plain frame without caption
    Colour background;   // the panel's, and its selector button's
    const char* title;   // for the operator (a profile's list, the send list)
    const char* optionGroup; // what its option buttons choose; "" without one
};

// One command panel's form: its look and its control table.
struct PanelTable {
    PanelLook look;
    std::span<const ControlRow> rows;
};

// The command panels' forms, in the order a profile lists them.
std::span<const PanelTable> panelTables();
// The form of panel `name` (objectName); null for none.
const PanelTable* panelTable(std::string_view name);

// Whether a row is one of the panel's inputs (a check box, an option
// button, a combo or a text box with a name): what a profile holds and the
// model keeps.
bool isInput(const ControlRow& row);

// objectName of a control: "Text1_4" for index 4 of Text1, "Text9" alone.
QString controlName(const char* name, int index);

// The row of control `objectName` in `rows`; null for none.
const ControlRow* findRow(std::span<const ControlRow> rows, const QString& objectName);

} // namespace panelmodel
