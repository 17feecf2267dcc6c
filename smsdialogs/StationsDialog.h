#pragma once

#include "stationbook/BookEntry.h"

#include <QDialog>
#include <QHash>

#include <functional>

class QLabel;
class RegisterThread;
class QLineEdit;
class QTreeView;
class QListWidget;
class StationListModel;
class QPushButton;
class StationBook;

// The station book: the stations filtered by a text, and the fields of the
// chosen one (name, SIM number, note) to add, change or remove. Refusals and
// failures show in the window, in red.
class StationsDialog : public QDialog {
    Q_OBJECT
public:
    // `book` must outlive the window; it may be closed (the reason shows and
    // the window is read-only).
    // `stationRegister` (may be null) tells each station's last send and
    // history; it answers on its own thread, and the list fills in then.
    explicit StationsDialog(StationBook& book, RegisterThread* stationRegister = nullptr, QWidget* parent = nullptr);

    // Fills the list again from the book (and the register's last answer).
    void reload();
    // Asks the register again for each station's last send.
    void readRegister();
    // Shows the button that asks for a comparison with a profile.
    void setCompareOffered(bool offered);
    // How each station (by its name in the register) stands against the
    // profile `profileName`, in a column of the list; `summary` under it.
    void showComparison(const QString& profileName, const QHash<QString, QString>& byStation, const QString& summary);

signals:
    // A station was added, changed or removed.
    void bookChanged();
    // "Confronta con un profilo..." was pressed.
    void compareAsked();

private:
    void showChosen();
    void showHistory(const QString& name);
    void addStation();
    void saveStation();
    void removeStation();
    void showError(const QString& text);
    BookEntry fields() const;
    qint64 chosenId() const;
    QString chosenName() const;
    // Chooses the station `id` (or, for 0, the register's `name`) when listed.
    void choose(qint64 id, const QString& name);
    // Makes `change` to the list, the chosen station staying chosen.
    void keepingTheChoice(const std::function<void()>& change);

    StationBook& book_;
    RegisterThread* register_;
    QLabel* registerState_ = nullptr;
    // The book's stations (as filtered) with their last sends.
    StationListModel* model_;
    bool reloading_ = false;
    QLabel* lastSend_ = nullptr;
    QListWidget* history_ = nullptr;
    QLineEdit* filter_;
    QTreeView* list_;
    QLineEdit* name_;
    QLineEdit* number_;
    QLineEdit* note_;
    QPushButton* add_;
    QPushButton* save_;
    QPushButton* remove_;
    QPushButton* compare_ = nullptr;
    QLabel* error_;
};
