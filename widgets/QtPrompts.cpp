/*
 * Implements the prompts as modal QMessageBoxes parented to parent_, titled with
 * applicationTitle() except where a caption is passed in. Each box runs its own event loop in
 * exec(), so every call blocks until the box is answered. While a warning is open it is listed in
 * warnings_, so retractWarning, called from code running inside that loop, can close it.
 */
#include "widgets/QtPrompts.h"

#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QTimer>

namespace {

QMessageBox::StandardButton showBox(QWidget* parent, QMessageBox::Icon icon, const QString& caption,
                                    const QString& text, QMessageBox::StandardButtons buttons)
{
    QMessageBox box(icon, caption, text, buttons, parent);
    box.setDefaultButton(QMessageBox::Ok);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

} // namespace

void QtPrompts::warning(const QString& text)
{
    QMessageBox box(QMessageBox::Warning, applicationTitle(), text, QMessageBox::Ok, parent_);
    box.setDefaultButton(QMessageBox::Ok);
    warnings_.append(&box);
    box.exec();
    // The local box leaves the list before it is destroyed. The QPointer check in retractWarning
    // skips any box already gone.
    warnings_.removeAll(&box);
}

void QtPrompts::retractWarning(const QString& text)
{
    for (const QPointer<QMessageBox>& box : std::as_const(warnings_))
        if (box && box->text() == text)
            box->done(QMessageBox::Ok);
}

void QtPrompts::message(const QString& text)
{
    showBox(parent_, QMessageBox::NoIcon, applicationTitle(), text, QMessageBox::Ok);
}

Prompts::Answer QtPrompts::okCancel(const QString& text, const QString& caption)
{
    const auto pressed = showBox(parent_, QMessageBox::NoIcon, caption, text,
                                 QMessageBox::Ok | QMessageBox::Cancel);
    return pressed == QMessageBox::Ok ? Answer::Ok : Answer::Cancel;
}

void QtPrompts::information(const QString& text, const QString& caption)
{
    showBox(parent_, QMessageBox::Information, caption, text, QMessageBox::Ok);
}

void QtPrompts::beep()
{
    QApplication::beep();
}

void QtPrompts::pause(int milliseconds)
{
    // A local loop rather than a sleep: the window keeps repainting.
    QEventLoop loop;
    QTimer::singleShot(milliseconds, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    // User input is held back while waiting, so no click or key is handled during the pause.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}
