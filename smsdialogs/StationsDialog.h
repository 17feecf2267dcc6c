#pragma once

#include "stationbook/Station.h"

#include <QDialog>
#include <QHash>

class QLabel;
class StationRegister;
class QLineEdit;
class QListWidget;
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
    // `stationRegister` (may be null) tells each station's last send and history.
    explicit StationsDialog(StationBook& book, StationRegister* stationRegister = nullptr, QWidget* parent = nullptr);

    // Fills the list again from the book.
    void reload();

signals:
    // A station was added, changed or removed.
    void bookChanged();

private:
    void showChosen();
    void showHistory(const QString& name);
    void addStation();
    void saveStation();
    void removeStation();
    void showError(const QString& text);
    Station fields() const;
    qint64 chosenId() const;

    StationBook& book_;
    StationRegister* register_;
    // The last send of each station the register knows, by name.
    QHash<QString, QString> lastSends_;
    QLabel* lastSend_ = nullptr;
    QListWidget* history_ = nullptr;
    QLineEdit* filter_;
    QListWidget* list_;
    QLineEdit* name_;
    QLineEdit* number_;
    QLineEdit* note_;
    QPushButton* add_;
    QPushButton* save_;
    QPushButton* remove_;
    QLabel* error_;
};
