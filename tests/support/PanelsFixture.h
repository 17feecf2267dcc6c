#pragma once

// A main window's client area with the panels on it, the send every press
// goes through, a recorder of what it delivers and prompts that record every
// box.

#include "support/ScriptedPrompts.h"

#include "app/panels/Panels.h"
#include "widgets/Twips.h"
#include "send/CommandSend.h"
#include "serial/MSComm1.h"
#include "serial/SerialConnection.h"
#include "core/Windows1252.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// What the send delivers: each command's bytes (written or not: the port
// may be closed), each SMS text shown, each refusal.
class RecordingSink {
public:
    explicit RecordingSink(CommandSend& send)
    {
        QObject::connect(&send, &CommandSend::delivered,
                         [this](const QByteArray& text, const QByteArray&) { sent.push_back(text.toStdString()); });
        QObject::connect(&send, &CommandSend::smsText,
                         [this](const QString& sms) { shown.push_back(Windows1252::encode(sms).toStdString()); });
        QObject::connect(&send, &CommandSend::refused,
                         [this](const QString& why) { refusals.push_back(why.toStdString()); });
    }

    std::vector<std::string> sent;
    std::vector<std::string> shown;
    std::vector<std::string> refusals;
};

class PanelsFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(643, 394); // 9645 x 5910 twips
        panels = std::make_unique<Panels>(&window, send);
        // Panels are built on first use; build them all, as the operator
        // would by visiting each one.
        for (const char* name : {"setting", "sdcard", "messag", "webcam", "main", "pagina_web",
                                 "internet", "utenti", "allarmi", "impostazioni"})
            panels->panel(QString::fromLatin1(name));
    }

    template <typename T = QWidget>
    T* find(const QString& name) const
    {
        T* widget = window.findChild<T*>(name);
        EXPECT_NE(widget, nullptr) << name.toStdString();
        return widget;
    }

    void click(const QString& button) { find<QAbstractButton>(button)->click(); }

    // Types `text` into a text box (or a combo's text field) key by key, as
    // the operator does: maximum lengths and completion take part.
    static void type(QWidget* target, const QString& text)
    {
        if (auto* combo = qobject_cast<QComboBox*>(target))
            target = combo->lineEdit();
        for (QChar c : text) {
            const int key = c.toUpper().unicode();
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
            QApplication::sendEvent(target, &press);
            QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
            QApplication::sendEvent(target, &release);
        }
    }

    // Empties a text box or combo text, then types `text` into it.
    void retype(const QString& name, const QString& text)
    {
        QWidget* target = find(name);
        if (auto* combo = qobject_cast<QComboBox*>(target))
            combo->lineEdit()->clear();
        else
            qobject_cast<QLineEdit*>(target)->clear();
        type(target, text);
        if (auto* combo = qobject_cast<QComboBox*>(target)) {
            // Enter ends the editing, as leaving the field does: the moment a
            // combo may match the text against its list.
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(combo->lineEdit(), &enter);
        }
    }

    QString textOf(const QString& name) const
    {
        QWidget* target = find(name);
        if (auto* combo = qobject_cast<QComboBox*>(target))
            return combo->currentText();
        return qobject_cast<QLineEdit*>(target)->text();
    }

    QWidget window;
    std::string optionCode;
    ScriptedPrompts prompts;
    MSComm1 comm;
    SerialConnection connection{comm, prompts};
    CommandSend send{connection, prompts, optionCode};
    RecordingSink sink{send};
    std::unique_ptr<Panels> panels;
};
