// Saving the port settings and the echo flag in the per-user store: what the
// save writes, and where.
#include "serial/MSComm1.h"
#include "core/PortSettingsStore.h"

#include "support/StoreEntries.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace store_entries;

TEST(PortSettingsSave, WritesTheFourKeysAsTheComponentReportsThem)
{
    replaceProperties({{"Settings", "9600,n,8,1"}, {"Unrelated", "kept"}});
    MSComm1 comm;
    ASSERT_TRUE(comm.setSettings(QStringLiteral("57600,N,8,1")));
    ASSERT_TRUE(comm.setCommPort(4));
    ASSERT_TRUE(comm.setHandshaking(2));

    EXPECT_EQ(SavePortSettings(comm, true), QString());
    EXPECT_EQ(stored("Settings"), QStringLiteral("57600,n,8,1"));
    EXPECT_EQ(stored("CommPort"), QStringLiteral("4"));
    EXPECT_EQ(stored("Handshaking"), QStringLiteral("2"));
    EXPECT_EQ(stored("Echo"), QStringLiteral("True"));
    EXPECT_EQ(stored("Unrelated"), QStringLiteral("kept"));

    EXPECT_EQ(SavePortSettings(comm, false), QString());
    EXPECT_EQ(stored("Echo"), QStringLiteral("False"));

    // The per-user file of organization "Zarno", application title as name.
    const QString file = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/Zarno/Zarno on line program.conf");
    EXPECT_TRUE(QFileInfo::exists(file)) << file.toStdString();
}


// The settings may name a team's register: the file and the console's
// folder are their owner's alone, however they were made.
TEST(PortSettingsSave, TheFileAndItsFolderAreTheOwnersAlone)
{
    MSComm1 comm;
    ASSERT_EQ(SavePortSettings(comm, true), QString());
    const QString file = PortSettingsStore::open()->fileName();
    const auto everyone = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::WriteGroup
                          | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    EXPECT_EQ(QFileInfo(file).permissions() & everyone, QFile::ReadOwner | QFile::WriteOwner);
    // Made readable by all by another program: private again at the next open.
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    QFile::setPermissions(QFileInfo(file).absolutePath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                              | QFile::ReadOther | QFile::ExeOther);
    PortSettingsStore::open();
    EXPECT_FALSE(QFileInfo(file).permissions() & (QFile::ReadGroup | QFile::ReadOther));
    EXPECT_FALSE(QFileInfo(QFileInfo(file).absolutePath()).permissions() & (QFile::ReadOther | QFile::ExeOther));
}
