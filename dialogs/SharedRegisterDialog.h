#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;

// "Registro condiviso...": the address of a team's register
// (postgresql://utente@host:porta/database, or nothing for this computer's
// file alone) and its password, which goes to the desktop's password store,
// never into the address or the settings file. An address holding a
// password, or of another kind, is refused in the window.
class SharedRegisterDialog : public QDialog {
    Q_OBJECT
public:
    SharedRegisterDialog(const QString& address, bool passwordKept, QWidget* parent = nullptr);

    QString address() const;
    // Empty: the kept one (if any) stays.
    QString password() const;

    void accept() override;

private:
    QLineEdit* address_;
    QLineEdit* password_;
    QLabel* error_;
};
