#pragma once

// The body of every test program's main: a fresh settings folder for the
// process (QSettings fixes its path at first use), the offscreen platform
// unless one is chosen, the application object `App`, then GoogleTest. Port
// numbers are looked up as the console does, in the store and the system.
#include "devices/DevicePortLocator.h"
#include "serial/MSComm1.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

template <typename App>
int runTests(int argc, char** argv)
{
    QTemporaryDir configHome;
    if (!configHome.isValid())
        return 2;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(configHome.path()));
    // The user's data (session logs, the station book) in the same folder.
    qputenv("XDG_DATA_HOME", QFile::encodeName(configHome.path() + QStringLiteral("/data")));
    // And what the program keeps in the user's cache (the start picture).
    qputenv("XDG_CACHE_HOME", QFile::encodeName(configHome.path() + QStringLiteral("/cache")));
    // No test reaches the machine's system bus (ModemManager): tests that
    // want a bus start their own.
    if (qEnvironmentVariableIsEmpty("DBUS_SYSTEM_BUS_ADDRESS"))
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/zarno-test-no-system-bus");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    App app(argc, argv);
    MSComm1::setDefaultLocator(&DevicePortLocator::system());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
