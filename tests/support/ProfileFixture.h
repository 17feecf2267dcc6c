#pragma once

// The panels with the profile commands on them, a sink that writes through
// the serial connection, and an asker that answers without windows.

#include "support/ScriptedPrompts.h"

#include "app/panels/Panels.h"
#include "app/profile/ProfileActions.h"
#include "core/Windows1252.h"
#include "send/CommandSend.h"
#include "dialogs/ProfileAsker.h"
#include "serial/MSComm1.h"
#include "serial/SerialConnection.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// What the send delivers (its bytes go to the line through the connection):
// each command's bytes, the last SMS text shown, each refusal.
class WireSink {
public:
    explicit WireSink(CommandSend& send)
    {
        QObject::connect(&send, &CommandSend::delivered,
                         [this](const QByteArray& text, const QByteArray&) { sent.push_back(text.toStdString()); });
        QObject::connect(&send, &CommandSend::smsText,
                         [this](const QString& text) { sms = Windows1252::encode(text).toStdString(); });
        QObject::connect(&send, &CommandSend::refused,
                         [this](const QString& why) { refusals.push_back(why.toStdString()); });
    }

    std::vector<std::string> sent;
    std::string sms = "Testo per SMS";
    std::vector<std::string> refusals;
};

class ScriptedAsker : public ProfileAsker {
public:
    QString saveFileName(const QString& suggested) override
    {
        saveSuggested = suggested;
        return fileName;
    }
    QString openFileName(const QString& title) override
    {
        openTitles.append(title);
        return fileName;
    }
    QString pdfFileName(const QString& suggested) override
    {
        pdfSuggested = suggested;
        return pdfName;
    }
    bool stationAndNote(QString& s, QString& n) override
    {
        s = station;
        n = note;
        return true;
    }
    std::optional<ProfileSendChoice> chooseCommands(const QList<ProfileSendRow>& shown, const QString&) override
    {
        rows = shown;
        if (cancelSend)
            return std::nullopt;
        ProfileSendChoice choice;
        choice.pauseMs = pauseMs;
        for (int i = 0; i < shown.size(); ++i)
            if (tick ? tick(shown.at(i)) : shown.at(i).ticked)
                choice.ticked.append(i);
        return choice;
    }

    QString chooseStation(const QStringList& stations, const QString& suggested) override
    {
        offeredStations = stations;
        return comparedStation.isEmpty() ? suggested : comparedStation;
    }
    bool showDifferences(const QString&, const QList<ProfileDifferenceRow>& shown) override
    {
        differences = shown;
        return sendDifferences;
    }

    QString fileName;
    QStringList openTitles; // the open dialogs' titles, in order
    QString pdfName;
    QString comparedStation;
    QStringList offeredStations;
    QList<ProfileDifferenceRow> differences;
    bool sendDifferences = false;
    QString station = QStringLiteral("Rifugio Monte Alto");
    QString note = QStringLiteral("Palo nord, \"vecchia\" centralina");
    int pauseMs = 1000;
    bool cancelSend = false;
    // Which rows to tick; as the window ticks them when unset.
    std::function<bool(const ProfileSendRow&)> tick;
    QList<ProfileSendRow> rows;
    // The file names the console offered.
    QString saveSuggested;
    QString pdfSuggested;
};

class ProfileFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        asker.fileName = dir.filePath(QStringLiteral("stazione.zarno"));
        asker.pdfName = dir.filePath(QStringLiteral("stazione.pdf"));
        window.resize(643, 394);
        rebuild();
    }

    // A fresh set of panels, as a newly opened window has.
    void rebuild()
    {
        actions.reset();
        panels.reset();
        // The old panels belong to the window: take them away with their controls.
        const QObjectList children = window.children();
        for (QObject* child : children)
            if (child->isWidgetType())
                delete child;
        optionCode.clear();
        panels = std::make_unique<Panels>(&window, send);
        actions = std::make_unique<ProfileActions>(*panels, comm, prompts, &window, &asker);
    }

    QWidget* input(const QString& panel, const QString& key) { return actions->inputs().input(panel, key); }

    // Every input's value, by panel and key.
    QMap<QString, QString> snapshot()
    {
        QMap<QString, QString> all;
        for (const ProfilePanel& panel : actions->inputs().schema())
            for (const ProfileField& field : panel.fields)
                all.insert(panel.name + QLatin1Char('/') + field.key,
                           PanelInputs::valueOf(input(panel.name, field.key)));
        return all;
    }

    QTemporaryDir dir;
    QWidget window;
    ScriptedPrompts prompts;
    MSComm1 comm;
    SerialConnection connection{comm, prompts};
    std::string optionCode;
    CommandSend send{connection, prompts, optionCode};
    WireSink sink{send};
    ScriptedAsker asker;
    std::unique_ptr<Panels> panels;
    std::unique_ptr<ProfileActions> actions;
};
