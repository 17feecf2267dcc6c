// The window, its panels and its dialogs on a high-density screen (run with
// QT_SCALE_FACTOR 1.5 and 2): every text fits the rectangle it is drawn in,
// no two inputs of a panel overlap, pictures are drawn at the screen's ratio.

#include "FakeDeviceList.h"
#include "ScriptedPrompts.h"

#include "app/panels/Panels.h"
#include "WindowParts.h"
#include "app/Console.h"
#include "app/frmTerminal.h"
#include "dialogs/SessionTranscriptWindow.h"
#include "dialogs/DeviceChooser.h"
#include "dialogs/ProfileSendDialog.h"
#include "dialogs/ProfileSendProgress.h"
#include "dialogs/ProfileStationDialog.h"
#include "dialogs/frmProperties.h"
#include "serial/MSComm1.h"
#include "widgets/FilledButton.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>

namespace {

// Unlike the accessibility test, "main" is checked here alongside the other panels.
const QStringList kPanels{"setting", "sdcard",   "messag", "webcam",  "main",
                          "pagina_web", "internet", "utenti", "allarmi", "impostazioni"};

// Text as drawn: without the '&' of an access key.
QString shown(const QString& text)
{
    // A doubled ampersand is a literal one. It is swapped for a marker first, so only access-key
    // ampersands are removed. "Save && E&xit" becomes "Save & Exit".
    QString result = text;
    return result.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(QLatin1Char('&')).replace(
        QLatin1Char('\x01'), QLatin1Char('&'));
}

// Whether `text` drawn with `flags` in `area` stays inside it.
bool fits(const QFontMetrics& metrics, const QRect& area, int flags, const QString& text)
{
    if (flags & Qt::TextWordWrap) {
        // Measured from the top: only the height the lines take counts.
        const int measure = (flags & ~int(Qt::AlignVertical_Mask)) | Qt::AlignTop;
        // Measured at the area's width with a height large enough that no line is cut.
        const QRect needed = metrics.boundingRect(QRect(0, 0, area.width(), INT_MAX / 2), measure, text);
        return needed.width() <= area.width() && needed.height() <= area.height();
    }
    // Without wrapping, one line must fit both across and in height.
    return metrics.horizontalAdvance(text) <= area.width() && metrics.height() <= area.height();
}

// A failure message giving both the wrapped and the one-line size of the text, next to the
// widget's size.
std::string describe(const QWidget* w, const QString& text)
{
    const QFontMetrics metrics(w->font());
    const QRect needed = metrics.boundingRect(QRect(0, 0, w->width() - 6, INT_MAX), Qt::TextWordWrap, text);
    return w->metaObject()->className() + std::string(" ") + w->objectName().toStdString() + " \""
           + text.toStdString() + "\" in " + std::to_string(w->width()) + "x" + std::to_string(w->height())
           + ", wrapped " + std::to_string(needed.width()) + "x" + std::to_string(needed.height()) + ", one line "
           + std::to_string(metrics.horizontalAdvance(text)) + ", line height " + std::to_string(metrics.height());
}

// Every text shown under `root` fits where it is drawn.
void expectTextsFit(QWidget* root)
{
    for (QWidget* w : root->findChildren<QWidget*>()) {
        // Widgets hidden under root, such as the other panels, are skipped. So are top-level
        // windows, which are checked on their own.
        if (!w->isVisibleTo(root) || w->isWindow())
            continue;
        const QFontMetrics metrics(w->font());
        if (auto* label = qobject_cast<QLabel*>(w)) {
            // Labels without text, such as pictures, are skipped.
            if (label->text().isEmpty())
                continue;
            const int flags = int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
            // The area is the contents rectangle less the label's margin on every side.
            const QRect area = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(),
                                                               -label->margin());
            // Flags combine the label's alignment with wrapping, so a wrapping label is judged by
            // the height its lines take.
            EXPECT_TRUE(fits(metrics, area, flags, shown(label->text()))) << describe(w, label->text());
        } else if (auto* filled = qobject_cast<FilledButton*>(w)) {
            // The caption wraps within the edge of the button, in the font
            // the button draws it with.
            EXPECT_TRUE(fits(QFontMetrics(filled->captionFont()), filled->captionArea(),
                             Qt::AlignCenter | Qt::TextWordWrap, shown(filled->text())))
                << describe(w, filled->text());
        } else if (auto* check = qobject_cast<QCheckBox*>(w)) {
            QStyleOptionButton option;
            option.initFrom(check);
            option.text = check->text();
            // The style's contents rectangle leaves out the check mark, so only the space for the
            // caption counts.
            const QRect area = check->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, check);
            EXPECT_LE(metrics.horizontalAdvance(shown(check->text()).trimmed()), area.width()) << describe(w, check->text());
            EXPECT_LE(metrics.height(), check->height()) << describe(w, check->text());
        } else if (auto* radio = qobject_cast<QRadioButton*>(w)) {
            QStyleOptionButton style;
            style.initFrom(radio);
            style.text = radio->text();
            const QRect area = radio->style()->subElementRect(QStyle::SE_RadioButtonContents, &style, radio);
            EXPECT_LE(metrics.horizontalAdvance(shown(radio->text()).trimmed()), area.width())
                << describe(w, radio->text());
            EXPECT_LE(metrics.height(), radio->height()) << describe(w, radio->text());
        } else if (auto* button = qobject_cast<QPushButton*>(w)) {
            QStyleOptionButton style;
            style.initFrom(button);
            style.text = button->text();
            const QRect area = button->style()->subElementRect(QStyle::SE_PushButtonContents, &style, button);
            // Push buttons are checked only across. The first matching branch alone applies to
            // each widget.
            EXPECT_LE(metrics.horizontalAdvance(shown(button->text())), area.width()) << describe(w, button->text());
        } else if (auto* box = qobject_cast<QGroupBox*>(w)) {
            QStyleOptionGroupBox option;
            option.initFrom(box);
            option.text = box->title();
            option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
            // The title must lie inside the box, and its text must fit the width the style gives
            // it.
            const QRect title = box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
            EXPECT_TRUE(box->rect().contains(title)) << describe(w, box->title());
            EXPECT_LE(metrics.horizontalAdvance(shown(box->title())), title.width()) << describe(w, box->title());
        } else if (qobject_cast<QLineEdit*>(w) && !qobject_cast<QComboBox*>(w->parentWidget())) {
            // A whole line of the field's font shows.
            EXPECT_LE(metrics.height(), w->contentsRect().height()) << describe(w, QString());
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            // A combo is checked only for room for one line of its font.
            EXPECT_LE(metrics.height(), combo->height()) << describe(w, combo->currentText());
        }
    }
}

bool isInput(const QWidget* w)
{
    // Check and option boxes count as inputs through QAbstractButton.
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w)
           || qobject_cast<const QComboBox*>(w);
}

// What an input draws: an option or check box its mark and caption, a line
// high and centred in its rectangle (the form lays them closer than their
// rectangles' height); any other input its whole rectangle.
QRect drawnRect(const QWidget* w)
{
    // Inputs other than check and option boxes draw their whole geometry.
    if (!qobject_cast<const QCheckBox*>(w) && !qobject_cast<const QRadioButton*>(w))
        return w->geometry();
    const auto* button = static_cast<const QAbstractButton*>(w);
    const QFontMetrics metrics(button->font());
    const QStyle* style = button->style();
    const bool check = qobject_cast<const QCheckBox*>(w);
    const int mark = style->pixelMetric(check ? QStyle::PM_IndicatorHeight : QStyle::PM_ExclusiveIndicatorHeight,
                                        nullptr, button);
    const int spacing = style->pixelMetric(check ? QStyle::PM_CheckBoxLabelSpacing : QStyle::PM_RadioButtonLabelSpacing,
                                           nullptr, button);
    // Height is the larger of a line and the mark. The rectangle is centred and capped in width. A
    // 200x30 box with a 16-pixel line and a 13-pixel mark gives height 16, its top moved down 7,
    // and width min(200, 13 + spacing + text + 2).
    const int height = std::max(metrics.height(), mark);
    QRect drawn = w->geometry();
    drawn.setTop(drawn.top() + (drawn.height() - height) / 2);
    drawn.setHeight(height);
    drawn.setWidth(std::min(drawn.width(), mark + spacing + metrics.horizontalAdvance(shown(button->text())) + 2));
    return drawn;
}

// No two inputs laid side by side in `container` draw over one another.
void expectNoOverlaps(QWidget* container)
{
    // Direct children only, each pair taken once because j starts past i.
    const auto children = container->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (qsizetype i = 0; i < children.size(); ++i)
        for (qsizetype j = i + 1; j < children.size(); ++j) {
            const QWidget* a = children[i];
            const QWidget* b = children[j];
            // A pair is skipped unless both widgets are visible inputs.
            if (!isInput(a) || !isInput(b) || !a->isVisibleTo(container) || !b->isVisibleTo(container))
                continue;
            EXPECT_FALSE(drawnRect(a).intersects(drawnRect(b)))
                << a->objectName().toStdString() << " and " << b->objectName().toStdString();
        }
}

// The scale asked for by QT_SCALE_FACTOR. When it is unset or does not parse, 1.0 is expected.
qreal wantedRatio()
{
    bool ok = false;
    const qreal ratio = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&ok);
    return ok ? ratio : 1.0;
}

class DenseScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.reset();
        console = std::make_unique<Console>(prompts);
        window = std::make_unique<frmTerminal>(*console);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    // Members are destroyed in reverse order, so the window goes before the console it was built
    // on.
    ScriptedPrompts prompts;
    std::unique_ptr<Console> console;
    std::unique_ptr<frmTerminal> window;
};

TEST_F(DenseScreenTest, RunsAtTheScaleAsked)
{
    // The window's ratio must be exactly the factor the run was started with.
    EXPECT_DOUBLE_EQ(window->devicePixelRatioF(), wantedRatio());
}

TEST_F(DenseScreenTest, EveryPanelAndTheStripShowTheirTextsWhole)
{
    for (const QString& name : kPanels) {
        SCOPED_TRACE(name.toStdString());
        panelsOf(*window).ShowPanel(name);
        // Drawn once at the screen's ratio, as the operator sees it.
        const QPixmap picture = window->grab();
        EXPECT_DOUBLE_EQ(picture.devicePixelRatio(), window->devicePixelRatioF());
        expectTextsFit(window.get());
        // Overlaps are checked only among the inputs of the panel now shown.
        expectNoOverlaps(panelsOf(*window).panel(name));
    }
}

TEST_F(DenseScreenTest, PicturesAreDrawnAtTheScreensRatio)
{
    const qreal ratio = window->devicePixelRatioF();
    for (const char* name : {"main", "imgConnected", "imgNotConnected"}) {
        auto* label = window->findChild<QLabel*>(QLatin1String(name));
        ASSERT_NE(label, nullptr) << name;
        // The pictures of the main view and both lamps must be made at the screen's ratio, not
        // scaled up from 1.
        EXPECT_DOUBLE_EQ(label->pixmap().devicePixelRatio(), ratio) << name;
    }
    panelsOf(*window).ShowPanel(QStringLiteral("sdcard"));
    auto* card = window->findChild<QLabel*>(QStringLiteral("Picture2"));
    ASSERT_NE(card, nullptr);
    EXPECT_DOUBLE_EQ(card->pixmap().devicePixelRatio(), ratio);
    // The card's picture has as many pixels as the label's size times the ratio, so a 100x80 label
    // at 1.5 needs 150x120.
    EXPECT_EQ(card->pixmap().size(), (QSizeF(card->size()) * ratio).toSize());
}

TEST_F(DenseScreenTest, TheSessionTranscriptShowsItsTextsWhole)
{
    QWidget* transcript = window->showSessionTranscript();
    ASSERT_NE(transcript, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(transcript));
    // Drawn once before measuring, as the window is first seen.
    transcript->grab();
    expectTextsFit(transcript);
}

TEST(DenseDialog, ThePortDialogShowsItsTextsWhole)
{
    ScriptedPrompts prompts;
    MSComm1 comm;
    bool echo = false;
    frmProperties dialog(comm, echo, prompts, [] {});
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    dialog.grab();
    expectTextsFit(&dialog);
}

TEST(DenseDialog, TheAddedWindowsShowTheirTextsWhole)
{
    FakeDeviceList devices;
    devices.present << FakeDeviceList::usb(QStringLiteral("/dev/ttyUSB0"),
                                           QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R-if00"),
                                           QStringLiteral("A1B2C3"));
    DeviceChooser chooser(devices, 1, QStringLiteral("/dev/ttyUSB0"), {});
    const QList<ProfileSendRow> rows{{QStringLiteral("Impostazioni varie"), QStringLiteral("CAMBIA PIN"),
                                      QStringLiteral("PIN123"), QStringLiteral("IN123")}};
    ProfileSendDialog send(rows, QStringLiteral("Nota"));
    ProfileStationDialog station(QStringLiteral("Stazione"), QStringLiteral("Nota"));
    ProfileSendProgress progress(1);
    // Each window is shown, drawn, measured and hidden in turn, and the failures name its class.
    for (QWidget* window : std::initializer_list<QWidget*>{&chooser, &send, &station, &progress}) {
        SCOPED_TRACE(window->metaObject()->className());
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        window->grab();
        expectTextsFit(window);
        window->hide();
    }
}

} // namespace
