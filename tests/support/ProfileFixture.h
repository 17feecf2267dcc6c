#pragma once

// The panels with the profile commands on them, a sink that writes through
// the serial connection, and an asker that answers without windows.

#include "support/ScriptedPrompts.h"

#include "app/panels/Panels.h"
#include "app/profile/ProfileActions.h"
#include "commands/CommandSink.h"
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

class WireSink : public commands::CommandSink {
public:
    explicit WireSink(SerialConnection& connection) : connection_(connection) {}
    void SendToController(const std::string& text) override
    {
        sent.push_back(text);
        connection_.SendToController(QByteArray::fromStdString(text));
    }
    void ShowSmsText(const std::string& text) override { sms = text; }
    void ShowRefusal(const std::string& message) override { refusals.push_back(message); }

    std::vector<std::string> sent;
    std::string sms = "Testo per SMS";
    std::vector<std::string> refusals;

private:
    SerialConnection& connection_;
};

class ScriptedAsker : public ProfileAsker {
public:
    QString saveFileName(const QString& suggested) override
    {
        saveSuggested = suggested;
        return fileName;
    }
    QString openFileName() override { return fileName; }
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
        panels = std::make_unique<Panels>(&window, sink, optionCode, prompts, connection);
        actions = std::make_unique<ProfileActions>(*panels, comm, prompts, sink, &window, &asker);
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
    WireSink sink{connection};
    std::string optionCode;
    ScriptedAsker asker;
    std::unique_ptr<Panels> panels;
    std::unique_ptr<ProfileActions> actions;
};
