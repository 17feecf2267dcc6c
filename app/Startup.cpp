#include "app/Startup.h"

#include "app/ConsoleStyle.h"
#include "app/FontListPreload.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QFont>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifdef Q_OS_UNIX
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#endif

void startWithinApplication()
{
    readFontListEarly();
}

void loadQtTranslations(QApplication& app)
{
    // Qt's own dialogs and buttons (the file dialogs, Cancel, Open) in
    // Italian, as the rest of the console: Qt's translations (package
    // qt6-translations-l10n). Once, however often it is asked.
    if (!app.findChild<QTranslator*>(QStringLiteral("qtbase_it"))) {
        auto* qt = new QTranslator(&app);
        qt->setObjectName(QStringLiteral("qtbase_it"));
        if (qt->load(QLocale(QLocale::Italian, QLocale::Italy), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QCoreApplication::installTranslator(qt);
    }
}

void prepareApplication(QApplication& app)
{
    // One style everywhere, so that the buttons' fill colours show as drawn.
    app.setStyle(new ConsoleStyle);
    // The form fonts, by their metric-compatible free equivalents where the
    // originals are missing.
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Arial"));
    QFont::insertSubstitution(QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"));
    // Menus, message boxes and the dialog in a proportional sans, named
    // outright: fontconfig's "sans-serif" can resolve to a monospace face
    // when few fonts are installed. Liberation Sans first: the panels and
    // the start picture use it already, so the menus load no face of their own.
    QFont font = QApplication::font();
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans"),
                      QStringLiteral("Arial")});
    font.setStyleHint(QFont::SansSerif);
    QApplication::setFont(font);
}

namespace {

#ifdef Q_OS_LINUX
// Whether a local X display (":N" or "unix:N") accepts connections. Remote
// displays are left for Qt to try.
bool localDisplayReachable(const char* display)
{
    const char* colon = std::strrchr(display, ':');
    if (!colon)
        return true;
    const std::string host(display, colon);
    if (!host.empty() && host != "unix")
        return true;
    const int number = std::atoi(colon + 1);
    const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);

    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return true;
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    if (!ok) {
        // Abstract socket, as some servers offer only that.
        sockaddr_un abs{};
        abs.sun_family = AF_UNIX;
        std::strncpy(abs.sun_path + 1, path.c_str(), sizeof abs.sun_path - 2);
        ok = ::connect(fd, reinterpret_cast<sockaddr*>(&abs),
                       socklen_t(offsetof(sockaddr_un, sun_path) + 1 + path.size())) == 0;
    }
    ::close(fd);
    return ok;
}
// Whether the Wayland compositor's socket accepts connections.
bool waylandDisplayReachable(const char* wayland)
{
    std::string path = wayland;
    if (path.front() != '/') {
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        if (!runtime || !*runtime)
            return false;
        path = std::string(runtime) + "/" + path;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return true;
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    ::close(fd);
    return ok;
}

// Whether Qt's Wayland platform plugin is there: without it a session with
// only WAYLAND_DISPLAY makes Qt abort.
bool waylandPluginInstalled()
{
    QStringList folders = qEnvironmentVariable("QT_PLUGIN_PATH").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    folders << QLibraryInfo::path(QLibraryInfo::PluginsPath);
    for (const QString& folder : folders) {
        if (!QDir(folder + QStringLiteral("/platforms"))
                 .entryList({QStringLiteral("libqwayland*.so")}, QDir::Files)
                 .isEmpty())
            return true;
    }
    return false;
}
#endif

} // namespace

bool displayAvailable()
{
#ifdef Q_OS_LINUX
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && !platform.startsWith("xcb"))
        return true;
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((!display || !*display) && (!wayland || !*wayland)) {
        std::fprintf(stderr, "zarno-console: nessun display grafico disponibile "
                             "(DISPLAY non impostato): avviare da una sessione desktop.\n");
        return false;
    }
    if ((!display || !*display) && !waylandPluginInstalled()) {
        std::fprintf(stderr, "zarno-console: sessione Wayland senza il modulo Qt per Wayland: installare "
                             "il pacchetto qt6-wayland oppure avviare con DISPLAY impostato.\n");
        return false;
    }
    if ((!display || !*display) && !waylandDisplayReachable(wayland)) {
        std::fprintf(stderr, "zarno-console: il display Wayland %s non risponde.\n", wayland);
        return false;
    }
    if (display && *display && (!wayland || !*wayland) && !localDisplayReachable(display)) {
        std::fprintf(stderr, "zarno-console: il display grafico %s non risponde.\n", display);
        return false;
    }
#endif
    return true;
}
