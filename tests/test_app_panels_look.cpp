// What the panels show: background and fill colours read back from the
// rendered widgets. With PANEL_SHOTS_DIR set, each panel is also saved there
// as a PNG to look at.

#include "PanelsFixture.h"
#include "SavedEnvironment.h"

#include "app/ConsoleStyle.h"
#include "app/Startup.h"
#include "app/panels/Pictures.h"
#include "app/panels/StartPictureCache.h"
#include "WindowParts.h"
#include "app/Console.h"
#include "app/frmTerminal.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTranslator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QResource>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTemporaryDir>

#include <functional>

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
    std::string optionCode;
    ScriptedPrompts prompts;
    MSComm1 comm;
    SerialConnection connection(comm, prompts);
    CommandSend send(connection, prompts, optionCode);
    Panels panels(&window, send);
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

// Qt's own dialogs and buttons speak Italian, as the console does.
TEST(ApplicationLanguage, QtsOwnDialogsSpeakItalian)
{
    loadQtTranslations(*qApp);
    loadQtTranslations(*qApp); // once is enough, twice changes nothing
    QDialogButtonBox box(QDialogButtonBox::Open | QDialogButtonBox::Cancel);
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&')), QStringLiteral("Annulla"));
    EXPECT_EQ(box.button(QDialogButtonBox::Open)->text().remove(QLatin1Char('&')), QStringLiteral("Apri"));
    EXPECT_EQ(qApp->findChildren<QTranslator*>().size(), 1);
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
    Console console(prompts);
    frmTerminal window(console);
    const QFontInfo bar(window.menuBar()->font());
    EXPECT_EQ(bar.family().toStdString(), info.family().toStdString());
    EXPECT_EQ(bar.pointSizeF(), info.pointSizeF());
}

// The start check says no, in one line, instead of letting Qt abort.
TEST(DisplayCheck, RefusesSessionsWithoutAReachableDisplay)
{
    const QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    const SavedEnvironment saved{"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR"};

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
        SavedEnvironment::set("DISPLAY", c.display);
        SavedEnvironment::set("WAYLAND_DISPLAY", c.wayland);
        EXPECT_FALSE(displayAvailable()) << (c.display ? c.display : "-") << " " << (c.wayland ? c.wayland : "-");
    }
}

// The start picture shown at ratio 1 is the copy drawn when the program was
// built; it must be the same picture the drawing code makes now.
TEST(StartPicture, BuiltCopyIsTheDrawnPicture)
{
    const QResource copy(QString::fromLatin1(Pictures::kBuiltFrontPanel));
    ASSERT_TRUE(copy.isValid());
    EXPECT_EQ(copy.uncompressedSize(), QImage(Pictures::kFrontPanelSize, Pictures::kBuiltFrontPanelFormat).sizeInBytes());
    const QImage built = Pictures::controllerFrontPanel(1.0).toImage().convertToFormat(QImage::Format_RGB32);
    const QImage drawn = Pictures::drawControllerFrontPanel(1.0).toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(built.size(), Pictures::kFrontPanelSize);
    EXPECT_TRUE(built == drawn);
    // Any other ratio is drawn at that ratio.
    const QPixmap dense = Pictures::controllerFrontPanel(2.0);
    EXPECT_EQ(dense.size(), Pictures::kFrontPanelSize * 2);
    EXPECT_DOUBLE_EQ(dense.devicePixelRatio(), 2.0);
}

// At any other ratio the picture is drawn once, kept in the user's cache and
// read from there on later starts; a file that is damaged, short or of
// another build is not used.
TEST(StartPicture, OtherRatiosAreDrawnOnceThenReadFromTheCache)
{
    const StartPictureCache cache;
    const QString file = cache.fileName(2.0);
    QFile::remove(file);
    const QImage drawn = Pictures::drawControllerFrontPanel(2.0).toImage().convertToFormat(QImage::Format_RGB32);

    // First start: drawn, and kept.
    const QPixmap first = Pictures::controllerFrontPanel(2.0);
    EXPECT_DOUBLE_EQ(first.devicePixelRatio(), 2.0);
    EXPECT_TRUE(first.toImage().convertToFormat(QImage::Format_RGB32) == drawn);
    ASSERT_TRUE(QFile::exists(file)) << file.toStdString();

    // Later starts read the file: one kept in red shows red.
    QImage red(drawn.size(), QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(cache.store(red, 2.0));
    const QImage read = Pictures::controllerFrontPanel(2.0).toImage();
    EXPECT_EQ(read.pixelColor(10, 10), QColor(Qt::red));
    EXPECT_DOUBLE_EQ(read.devicePixelRatio(), 2.0);

    // Files that are not fit to use: the picture is drawn again and kept anew.
    const auto damage = [&](const std::function<void(QByteArray&)>& change) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        QByteArray bytes = f.readAll();
        change(bytes);
        f.resize(0);
        f.write(bytes);
    };
    struct Case {
        const char* what;
        std::function<void(QByteArray&)> change;
    };
    const Case cases[]{
        {"a pixel changed", [](QByteArray& b) { b[100] = char(b[100] ^ 0x55); }},
        {"cut short", [](QByteArray& b) { b.chop(4096); }},
        {"empty", [](QByteArray& b) { b.clear(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(cache.store(red, 2.0));
        damage(c.change);
        EXPECT_TRUE(cache.load(2.0).isNull());
        EXPECT_TRUE(Pictures::controllerFrontPanel(2.0).toImage().convertToFormat(QImage::Format_RGB32) == drawn);
        EXPECT_FALSE(cache.load(2.0).isNull()) << "kept anew";
    }
}

// The cache keeps one build's pictures: another build's go when a picture is
// kept, other ratios of this build stay; where nothing can be written the
// picture is still shown.
TEST(StartPicture, CacheKeepsOnlyThisBuildAndNeverStandsInTheWay)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const StartPictureCache cache(folder.path());
    QImage picture(Pictures::kFrontPanelSize * 2, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    QImage wide((QSizeF(Pictures::kFrontPanelSize) * 1.5).toSize(), QImage::Format_RGB32);
    wide.fill(Qt::green);
    ASSERT_TRUE(cache.store(wide, 1.5));
    QFile older(folder.filePath(QStringLiteral("start-picture-6.3-x200-0123456789ab.rgb32")));
    ASSERT_TRUE(older.open(QIODevice::WriteOnly));
    older.close();
    ASSERT_TRUE(cache.store(picture, 2.0));
    EXPECT_FALSE(older.exists());
    EXPECT_EQ(cache.load(1.5).pixelColor(0, 0), QColor(Qt::green));
    EXPECT_EQ(cache.load(2.0).pixelColor(0, 0), QColor(Qt::blue));
    // A picture of the wrong size is not kept.
    EXPECT_FALSE(cache.store(picture, 1.5));

    // The cache folder's place taken by a file: nothing kept, nothing read.
    QFile blocker(folder.filePath(QStringLiteral("blocked")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const StartPictureCache blocked(blocker.fileName() + QStringLiteral("/cache"));
    EXPECT_FALSE(blocked.store(picture, 2.0));
    EXPECT_TRUE(blocked.load(2.0).isNull());
}

// The menu bar's overflow arrow is drawn, at both ratios; every other
// standard icon is the style's own.
TEST(ConsoleStyleIcons, OverflowArrowIsDrawnOthersAreFusions)
{
    ConsoleStyle style;
    const QIcon arrow = style.standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton);
    ASSERT_FALSE(arrow.isNull());
    EXPECT_EQ(arrow.availableSizes(), (QList<QSize>{QSize(16, 16), QSize(32, 32)}));
    const QImage image = arrow.pixmap(QSize(16, 16), 1.0).toImage();
    int inked = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            inked += qAlpha(image.pixel(x, y)) > 128;
    EXPECT_GT(inked, 10);
    EXPECT_LT(inked, 16 * 16 / 2);

    QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"));
    ASSERT_NE(fusion, nullptr);
    for (const auto icon : {QStyle::SP_MessageBoxWarning, QStyle::SP_DialogOkButton, QStyle::SP_ToolBarVerticalExtensionButton}) {
        const QImage ours = style.standardIcon(icon).pixmap(QSize(16, 16), 1.0).toImage();
        const QImage theirs = fusion->standardIcon(icon).pixmap(QSize(16, 16), 1.0).toImage();
        EXPECT_TRUE(ours == theirs) << int(icon);
    }
    delete fusion;
}

// The arrow is drawn when asked for, sharp at ratio 2 and greyed when
// disabled, as the style greys any icon.
TEST(ConsoleStyleIcons, OverflowArrowIsDrawnAtTheRatioAndModeAskedFor)
{
    ConsoleStyle style;
    const QIcon arrow = style.standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton);
    const auto inked = [](const QImage& image) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += qAlpha(image.pixel(x, y)) > 128;
        return count;
    };
    const QPixmap single = arrow.pixmap(QSize(16, 16), 1.0);
    const QPixmap doubled = arrow.pixmap(QSize(16, 16), 2.0);
    EXPECT_EQ(doubled.size(), QSize(32, 32));
    EXPECT_EQ(doubled.devicePixelRatio(), 2.0);
    const int atOne = inked(single.toImage());
    const int atTwo = inked(doubled.toImage());
    EXPECT_GT(atTwo, 3 * atOne);
    EXPECT_LT(atTwo, 5 * atOne);

    const QImage normal = single.toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage disabled =
        arrow.pixmap(QSize(16, 16), 1.0, QIcon::Disabled).toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(disabled.size(), normal.size());
    EXPECT_FALSE(disabled == normal);
}

} // namespace
