#pragma once

#include "dialogs/ProfileAsker.h"
#include "panelmodel/ProfilePlan.h"

#include <QDialog>
#include <QList>

class QDialogButtonBox;
class QPushButton;
class QSpinBox;
class QTreeWidget;
class QTreeWidgetItem;

// The window of "Invia profilo...": every command the panels' inputs build,
// grouped by panel, each with a tick, and the pause between commands.
// Space ticks, Enter sends, Escape closes.
class ProfileSendDialog : public QDialog {
    Q_OBJECT
public:
    // The pause between commands: the limits every profile send keeps.
    static constexpr int kMinPauseMs = panelmodel::kMinPauseMs;
    static constexpr int kMaxPauseMs = panelmodel::kMaxPauseMs;
    static constexpr int kDefaultPauseMs = panelmodel::kDefaultPauseMs;

    ProfileSendDialog(const QList<ProfileSendRow>& rows, const QString& note, QWidget* parent = nullptr);

    ProfileSendChoice choice() const;

private:
    void updateSendButton();

    QTreeWidget* list_ = nullptr;
    QSpinBox* pause_ = nullptr;
    QDialogButtonBox* buttons_ = nullptr;
    QPushButton* send_ = nullptr;
    QList<QTreeWidgetItem*> items_; // one per row, in row order
};
