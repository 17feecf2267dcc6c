/*
 * Builds the SD card panel from its control table, fills its picture label with a painted SD card,
 * then registers the panel's commands, input names and Tab order.
 */
#include "app/panels/SdCardPanel.h"

#include "widgets/Twips.h"
#include "app/panels/PanelContext.h"
#include "app/panels/Pictures.h"
#include "commands/MediaCommands.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

namespace {


constexpr panels::InputLabel kSdCardInputLabels[] = {
    {"Text8", -1, "Label2", 2, nullptr, "Label2", 4},
};

// The panel's controls in the order Tab reaches them, each given by name and index.
constexpr panels::TabStop kSdCardTabStops[] = {
    {"Command46", -1}, {"Command87", 0}, {"Command86", -1}, {"Text8", -1}, {"Check16", -1}, {"Command47", -1},
};

} // namespace

std::span<const panels::ControlRow> SdCardPanel::controlRows()
{
    return panelmodel::panelTable("sdcard")->rows;
}

SdCardPanel::SdCardPanel(PanelContext& context, QWidget* area, std::span<const panels::ControlRow> rows)
    : CommandPanel(context, area, panelmodel::panelTable("sdcard")->look, rows)
{
    // The base constructor has already laid out the label from the table, so the card is painted
    // to the label's own size at the screen's ratio.
    auto* picture = require<QLabel>("Picture2");
    picture->setPixmap(Pictures::sdCard(picture->size(), picture->devicePixelRatioF()));
    addModelCommands();
    nameInputs(kSdCardInputLabels);
    setTabStops(kSdCardTabStops);
}
