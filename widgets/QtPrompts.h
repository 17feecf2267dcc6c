#pragma once

#include "core/Prompts.h"

class QWidget;

// Prompts shown with QMessageBox, owned by the window they belong to.
class QtPrompts : public Prompts {
public:
    explicit QtPrompts(QWidget* parent) : parent_(parent) {}
    // The window the boxes belong to, once it is made.
    void setParent(QWidget* parent) { parent_ = parent; }

    void warning(const QString& text) override;
    void message(const QString& text) override;
    Answer okCancel(const QString& text, const QString& caption) override;
    void information(const QString& text, const QString& caption) override;
    void beep() override;
    void pause(int milliseconds) override;

private:
    QWidget* parent_;
};
