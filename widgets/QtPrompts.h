#pragma once

#include "core/Prompts.h"

#include <QList>
#include <QPointer>

class QMessageBox;
class QWidget;

// Prompts shown with QMessageBox, owned by the window they belong to.
class QtPrompts : public Prompts {
public:
    explicit QtPrompts(QWidget* parent) : parent_(parent) {}
    // The window the boxes belong to, once it is made.
    void setParent(QWidget* parent) { parent_ = parent; }

    void warning(const QString& text) override;
    void retractWarning(const QString& text) override;
    void message(const QString& text) override;
    Answer okCancel(const QString& text, const QString& caption) override;
    void information(const QString& text, const QString& caption) override;
    void beep() override;
    void pause(int milliseconds) override;

private:
    QWidget* parent_;
    // The warning boxes open now, the latest last.
    QList<QPointer<QMessageBox>> warnings_;
};
