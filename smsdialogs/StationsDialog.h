#pragma once

#include "stationbook/Station.h"

#include <QDialog>

class QLabel;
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
    explicit StationsDialog(StationBook& book, QWidget* parent = nullptr);

    // Fills the list again from the book.
    void reload();

signals:
    // A station was added, changed or removed.
    void bookChanged();

private:
    void showChosen();
    void addStation();
    void saveStation();
    void removeStation();
    void showError(const QString& text);
    Station fields() const;
    qint64 chosenId() const;

    StationBook& book_;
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
