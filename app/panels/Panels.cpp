#include "app/panels/Panels.h"

#include "widgets/Twips.h"
#include "app/panels/AlarmPanel.h"
#include "app/panels/ControlTable.h"
#include "widgets/FilledButton.h"
#include "app/panels/PanelContext.h"
#include "widgets/FormStyle.h"
#include "app/panels/Pictures.h"
#include "app/panels/SdCardPanel.h"
#include "app/panels/ServerPanel.h"
#include "app/panels/ServerUploadProgress.h"
#include "app/panels/ServicePanel.h"
#include "app/panels/SettingsPanel.h"
#include "app/panels/UserListPanel.h"
#include "app/panels/VoiceMessagePanel.h"
#include "app/panels/WebPagePanel.h"
#include "app/panels/WebcamPanel.h"
#include "panelmodel/ControlRow.h"

#include <QLabel>

namespace {

// The eight selector buttons: two rows of four, each filled with the
// background colour of the panel it shows.
struct Selector {
    const char* name;
    int index;
    const char* caption;
    int left;
    int top;
    const char* shows;
};

// clang-format off
constexpr Selector kSelectors[] = {
    {"Command12", -1, "Impostazioni", 120,  840,  "impostazioni"},
    {"Command2",   1, "Server",       1680, 840,  "internet"},
    {"Command3",  -1, "Utenti",       3240, 840,  "utenti"},
    {"Command43", -1, "SD CARD",      4800, 840,  "sdcard"},
    {"Command41", -1, "Messaggio",    120,  1200, "messag"},
    {"Command98",  0, "Pagina Web",   1680, 1200, "pagina_web"},
    {"Command13", -1, "Allarmi",      3240, 1200, "allarmi"},
    {"Command42", -1, "Webcam",       4800, 1200, "webcam"},
};
// clang-format on
constexpr int kSelectorWidth = 1575;
constexpr int kSelectorHeight = 375;

} // namespace

namespace {

// The panels in layout order. Only the start picture is visible at start, so
// the command panels are built the first time they are asked for: the window
// opens without waiting for some two hundred controls nobody sees yet.
using PanelFactory = CommandPanel* (*)(PanelContext&, QWidget*);
template <typename P>
CommandPanel* make(PanelContext& context, QWidget* window)
{
    return new P(context, window);
}
struct PanelEntry {
    const char* name;
    PanelFactory factory; // null for the start picture
};
constexpr PanelEntry kPanels[] = {
    {"setting", make<ServicePanel>},   {"sdcard", make<SdCardPanel>},
    {"messag", make<VoiceMessagePanel>}, {"webcam", make<WebcamPanel>},
    {"main", nullptr},                  {"pagina_web", make<WebPagePanel>},
    {"internet", make<ServerPanel>},    {"utenti", make<UserListPanel>},
    {"allarmi", make<AlarmPanel>},      {"impostazioni", make<SettingsPanel>},
};

} // namespace

Panels::Panels(QWidget* window, CommandSend& send, QObject* parent)
    : QObject(parent),
      window_(window),
      upload_(std::make_unique<ServerUploadProgress>(send, window)),
      context_(std::make_unique<PanelContext>(send))
{
    for (const PanelEntry& entry : kPanels)
        panels_.append(entry.factory ? nullptr : makeStartPicture(window));
    makeSelectorButtons(window);
}

QWidget* Panels::build(int index)
{
    CommandPanel* commandPanel = kPanels[index].factory(*context_, window_);
    QWidget* built = commandPanel->widget();
    commandPanels_.append(commandPanel);
    panels_[index] = built;
    // Keep the layout order: under the first panel after it that exists.
    for (int next = index + 1; next < panels_.size(); ++next) {
        if (panels_[next]) {
            built->stackUnder(panels_[next]);
            break;
        }
    }
    // Tab reaches the shown panel's controls right after the selector
    // buttons (hidden panels are passed over).
    QWidget* previous = lastSelector();
    for (QWidget* stop : commandPanel->tabStops()) {
        QWidget::setTabOrder(previous, stop);
        previous = stop;
    }
    return built;
}

Panels::~Panels()
{
    // The panels belong to the window and may outlive this object: their
    // handlers, which use the context held here, go with it.
    for (const QPointer<CommandPanel>& commandPanel : std::as_const(commandPanels_))
        delete commandPanel.data();
}

void Panels::ShowPanel(const QString& name)
{
    QWidget* shown = panel(name);
    if (!shown)
        return;
    for (const QPointer<QWidget>& p : std::as_const(panels_))
        if (p && p != shown)
            p->hide();
    shown->show();
}

panelmodel::InputModel& Panels::model()
{
    return context_->model();
}

CommandSend& Panels::send()
{
    return context_->send();
}

QWidget* Panels::panel(const QString& name)
{
    for (int i = 0; i < int(std::size(kPanels)); ++i) {
        if (name != QLatin1String(kPanels[i].name))
            continue;
        return panels_[i] ? panels_[i].data() : build(i);
    }
    return nullptr;
}

CommandPanel* Panels::commandPanel(const QString& name)
{
    QWidget* built = panel(name);
    for (const QPointer<CommandPanel>& commandPanel : std::as_const(commandPanels_))
        if (commandPanel && commandPanel->widget() == built)
            return commandPanel.data();
    return nullptr;
}

std::vector<const CommandPanel*> Panels::commandPanels()
{
    std::vector<const CommandPanel*> all;
    for (const PanelEntry& entry : kPanels)
        if (entry.factory)
            all.push_back(commandPanel(QLatin1String(entry.name)));
    return all;
}

const PanelCommand* Panels::command(const QString& panelName, const QString& objectName)
{
    const CommandPanel* owner = commandPanel(panelName);
    return owner ? owner->command(objectName) : nullptr;
}

QWidget* Panels::makeStartPicture(QWidget* window)
{
    // The start picture: the controller's front panel at its natural size
    // from the top-left corner, on the desktop's window colour.
    auto* picture = new QLabel(window);
    picture->setObjectName(QStringLiteral("main"));
    picture->setGeometry(panels::ControlTable::panelArea());
    picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    picture->setPixmap(Pictures::controllerFrontPanel(picture->devicePixelRatioF()));
    picture->setAutoFillBackground(true);
    picture->show();
    return picture;
}

void Panels::makeSelectorButtons(QWidget* window)
{
    for (const Selector& selector : kSelectors) {
        auto* button = new FilledButton(QString::fromUtf8(selector.caption), window);
        button->setObjectName(panels::controlName(selector.name, selector.index));
        button->setGeometry(twipsRect(selector.left, selector.top, kSelectorWidth, kSelectorHeight));
        button->setFont(widgets::formFont(widgets::kTimesNewRoman, 11.25, true));
        button->setAutoDefault(false);
        // The colour of the panel it shows.
        const widgets::ColourPair colours =
            widgets::resolveColour(panelmodel::panelTable(selector.shows)->look.background, window->palette());
        button->setFill(colours.background, colours.text);
        const QString shows = QString::fromUtf8(selector.shows);
        connect(button, &QAbstractButton::clicked, this, [this, shows] { ShowPanel(shows); });
        button->show();
        // Made, and so reached by Tab, in the table's order: the two rows
        // from left to right.
        selectors_.append(button);
    }
}

QWidget* Panels::selectorFor(const QString& name) const
{
    for (qsizetype i = 0; i < selectors_.size() && i < qsizetype(std::size(kSelectors)); ++i)
        if (name == QLatin1String(kSelectors[i].shows))
            return selectors_[i].data();
    return nullptr;
}

void Panels::placeSelectorsAfter(QWidget* previous)
{
    for (const QPointer<QWidget>& selector : std::as_const(selectors_)) {
        if (!selector)
            continue;
        QWidget::setTabOrder(previous, selector);
        previous = selector;
    }
}
