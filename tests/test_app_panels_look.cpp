// What the panels show: background and fill colours read back from the
// rendered widgets. With PANEL_SHOTS_DIR set, each panel is also saved there
// as a PNG to look at.

#include "test_app_panels_fixture.h"

#include "app/Startup.h"
#include "app/frmTerminal.h"

#include <QApplication>
#include <QDir>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QTemporaryDir>

namespace {

bool near(QColor a, QColor b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

std::string describe(QColor c)
{
    return QStringLiteral("(%1, %2, %3)").arg(c.red()).arg(c.green()).arg(c.blue()).toStdString();
}

class LookTest : public PanelsFixture {
protected:
    void SetUp() override
    {
        // Style and font substitutions as the program sets them.
        prepareApplication(*qApp);
        PanelsFixture::SetUp();
        window.show();
    }

    QImage shot(const QString& name)
    {
        panels->ShowPanel(name);
        const QImage image = panels->panel(name)->grab().toImage();
        const QString dir = qEnvironmentVariable("PANEL_SHOTS_DIR");
        if (!dir.isEmpty())
            image.save(QDir(dir).filePath(name + QStringLiteral(".png")));
        return image;
    }

    // A pixel of a control, away from its caption: left edge, half height.
    QColor fillOf(const QString& name)
    {
        QWidget* control = find(name);
        const QImage image = control->grab().toImage();
        return image.pixelColor(5, image.height() / 2);
    }
};

TEST_F(LookTest, PanelsShowTheirBackgroundColours)
{
    const QColor inactiveBorder = window.palette().color(QPalette::Window).lighter(104);
    const std::vector<std::pair<QString, QColor>> backgrounds{
        {"setting", inactiveBorder},       {"sdcard", QColor(255, 255, 192)},
        {"messag", QColor(255, 192, 128)}, {"webcam", QColor(255, 255, 128)},
        {"pagina_web", QColor(128, 255, 128)}, {"internet", QColor(192, 255, 192)},
        {"utenti", QColor(192, 255, 255)}, {"allarmi", QColor(128, 255, 255)},
        {"impostazioni", QColor(255, 224, 192)},
    };
    for (const auto& [name, colour] : backgrounds) {
        const QImage image = shot(name);
        ASSERT_EQ(image.size(), QSize(433, 281)) << name.toStdString();
        // The lower right corner holds no control on any panel.
        const QColor seen = image.pixelColor(420, 272);
        EXPECT_TRUE(near(seen, colour, 0)) << name.toStdString() << " " << describe(seen);
    }
}

TEST_F(LookTest, StartPictureFillsItsCornerAtNaturalSize)
{
    const QImage image = shot("main");
    ASSERT_EQ(image.size(), QSize(433, 281));
    // Dark rim of the drawing at its corner, desktop colour beyond its size.
    EXPECT_TRUE(near(image.pixelColor(1, 1), QColor(60, 66, 74), 8)) << describe(image.pixelColor(1, 1));
    const QColor beyond = image.pixelColor(432, 270);
    EXPECT_TRUE(near(beyond, window.palette().color(QPalette::Window), 0)) << describe(beyond);
    const QImage sd = find<QLabel>("Picture2")->pixmap().toImage();
    EXPECT_EQ(sd.size(), QSize(113, 153));
}

TEST_F(LookTest, FilledButtonsShowTheirColour)
{
    const std::vector<std::pair<QString, QColor>> fills{
        {"Command105_1", QColor(255, 192, 192)}, {"Command46", QColor(128, 255, 128)},
        {"Command87_0", QColor(192, 192, 192)},  {"Command28", QColor(224, 224, 224)},
        {"Command48", QColor(255, 192, 192)},    {"Command12", QColor(255, 224, 192)},
        {"Command98_0", QColor(128, 255, 128)},  {"Command42", QColor(255, 255, 128)},
    };
    for (const auto& [name, colour] : fills) {
        panels->ShowPanel("setting");
        const QColor seen = fillOf(name);
        EXPECT_TRUE(near(seen, colour, 0)) << name.toStdString() << " " << describe(seen);
    }
}

TEST_F(LookTest, TextBoxesAreWhite)
{
    for (const QString name : {"Text9", "Text1_4", "Text8", "Text6"}) {
        auto* box = find<QLineEdit>(name);
        box->clear();
        const QImage image = box->grab().toImage();
        const QColor seen = image.pixelColor(image.width() / 2, image.height() / 2);
        EXPECT_TRUE(near(seen, Qt::white, 0)) << name.toStdString() << " " << describe(seen);
    }
}

// Restores the application palette when it goes.
struct PaletteGuard {
    QPalette saved = QApplication::palette();
    ~PaletteGuard() { QApplication::setPalette(saved); }
};

TEST(DarkDesktopTest, FormColoursStayReadable)
{
    PaletteGuard guard;
    QPalette dark(QColor(60, 60, 60), QColor(30, 30, 30));
    dark.setColor(QPalette::WindowText, Qt::white);
    dark.setColor(QPalette::ButtonText, Qt::white);
    dark.setColor(QPalette::Text, Qt::white);
    dark.setColor(QPalette::Base, QColor(20, 20, 20));
    QApplication::setPalette(dark);

    QWidget window;
    RecordingSink sink;
    std::string optionCode;
    ScriptedPrompts prompts;
    MSComm1 comm;
    SerialConnection connection(comm, prompts);
    Panels panels(&window, sink, optionCode, prompts, connection);
    panels.panel(QStringLiteral("impostazioni"));
    panels.panel(QStringLiteral("setting"));
    const auto colour = [&](const char* name, QPalette::ColorRole role) {
        return window.findChild<QWidget*>(QString::fromLatin1(name))->palette().color(role);
    };

    // Panels with a colour of their own: black text on it, white boxes.
    EXPECT_EQ(colour("Label13", QPalette::WindowText), QColor(Qt::black));
    EXPECT_EQ(colour("Check8", QPalette::WindowText), QColor(Qt::black));
    EXPECT_EQ(colour("Text9", QPalette::Base), QColor(Qt::white));
    EXPECT_EQ(colour("Text9", QPalette::Text), QColor(Qt::black));
    EXPECT_EQ(colour("Command48", QPalette::ButtonText), QColor(Qt::black));
    EXPECT_EQ(colour("Command12", QPalette::ButtonText), QColor(Qt::black));
    // System colours follow the desktop, text included.
    EXPECT_EQ(colour("Command22", QPalette::Button), QColor(60, 60, 60));
    EXPECT_EQ(colour("Command22", QPalette::ButtonText), QColor(Qt::white));
    EXPECT_EQ(colour("setting", QPalette::Window), QColor(30, 30, 30).lighter(104));
    EXPECT_EQ(colour("Option8", QPalette::WindowText), QColor(Qt::white));
}

TEST(ApplicationFont, MenusAndBoxesUseAProportionalSans)
{
    prepareApplication(*qApp);
    const QFont font = QApplication::font();
    const QFontInfo info(font);
    EXPECT_FALSE(info.fixedPitch()) << info.family().toStdString();
    const QFontMetrics metrics(font);
    EXPECT_LT(metrics.horizontalAdvance(QStringLiteral("iiiiiiii")),
              metrics.horizontalAdvance(QStringLiteral("MMMMMMMM")))
        << info.family().toStdString();

    // The menu bar takes the application's font, not the form's.
    ScriptedPrompts prompts;
    frmTerminal window(&prompts);
    const QFontInfo bar(window.menuBar()->font());
    EXPECT_EQ(bar.family().toStdString(), info.family().toStdString());
    EXPECT_EQ(bar.pointSizeF(), info.pointSizeF());
}

// The start check says no, in one line, instead of letting Qt abort.
TEST(DisplayCheck, RefusesSessionsWithoutAReachableDisplay)
{
    const QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    const char* names[] = {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR"};
    std::vector<std::pair<QByteArray, bool>> saved;
    for (const char* name : names)
        saved.emplace_back(qgetenv(name), qEnvironmentVariableIsSet(name));

    struct Case {
        const char* display;
        const char* wayland;
    };
    const Case cases[] = {
        {nullptr, nullptr},             // no display at all
        {nullptr, "wayland-absent"},    // a Wayland name with no compositor behind it
        {":4093", nullptr},             // an X display nobody serves
    };
    for (const Case& c : cases) {
        qunsetenv("QT_QPA_PLATFORM");
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
        c.display ? qputenv("DISPLAY", c.display) : qunsetenv("DISPLAY");
        c.wayland ? qputenv("WAYLAND_DISPLAY", c.wayland) : qunsetenv("WAYLAND_DISPLAY");
        EXPECT_FALSE(displayAvailable()) << (c.display ? c.display : "-") << " " << (c.wayland ? c.wayland : "-");
    }

    for (std::size_t i = 0; i < std::size(names); ++i)
        saved[i].second ? qputenv(names[i], saved[i].first) : qunsetenv(names[i]);
}

} // namespace
