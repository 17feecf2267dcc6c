/*
 * Edits a shared register's address and password, and checks the address on Save before closing.
 * accept runs three checks on a non-empty address, in order: StationRegister must recognise it as
 * a server, its URL must carry no password, and StationRegister's location check must pass. The
 * first problem found is shown in red under the form, and the dialog stays open. An empty address
 * is accepted as it is.
 */
#include "dialogs/SharedRegisterDialog.h"

#include "stationbook/StationRegister.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

SharedRegisterDialog::SharedRegisterDialog(const QString& address, bool passwordKept, QWidget* parent)
    : QDialog(parent), address_(new QLineEdit(address, this)), password_(new QLineEdit(this)), error_(new QLabel(this))
{
    setWindowTitle(QStringLiteral("Registro condiviso"));
    setObjectName(QStringLiteral("SharedRegisterDialog"));
    auto* intro = new QLabel(QStringLiteral("Il registro degli invii di un gruppo, su un server PostgreSQL. Vuoto: solo "
                                            "il registro di questo computer. La password è conservata nel portachiavi "
                                            "del desktop, mai nell'indirizzo né nel file delle impostazioni."),
                             this);
    intro->setWordWrap(true);
    address_->setObjectName(QStringLiteral("address"));
    address_->setPlaceholderText(QStringLiteral("postgresql://utente@server:5432/database"));
    password_->setObjectName(QStringLiteral("password"));
    password_->setEchoMode(QLineEdit::Password);
    // The placeholder tells whether a password is already kept, and so whether leaving the field
    // empty keeps it.
    password_->setPlaceholderText(passwordKept ? QStringLiteral("conservata: lasciare vuoto per non cambiarla")
                                               : QStringLiteral("nessuna conservata (si usa ~/.pgpass)"));
    error_->setObjectName(QStringLiteral("error"));
    error_->setWordWrap(true);
    error_->setStyleSheet(QStringLiteral("color: #b00000"));
    error_->setVisible(false);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Indirizzo"), address_);
    form->addRow(QStringLiteral("&Password"), password_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Salva"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annulla"));
    connect(buttons, &QDialogButtonBox::accepted, this, &SharedRegisterDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(form);
    layout->addWidget(error_);
    layout->addWidget(buttons);
    // Fixed width; the height comes from the laid-out contents.
    resize(520, sizeHint().height());
}

QString SharedRegisterDialog::address() const
{
    // Trimmed, so an address of only spaces counts as empty.
    return address_->text().trimmed();
}

QString SharedRegisterDialog::password() const
{
    // Not trimmed: spaces in a password are kept.
    return password_->text();
}

void SharedRegisterDialog::accept()
{
    const QString typed = address();
    QString problem;
    if (!typed.isEmpty() && !StationRegister::isServer(typed))
        problem = QStringLiteral("L'indirizzo di un registro condiviso comincia con postgresql:// (per esempio "
                                 "postgresql://utente@server:5432/database).");
    else if (!QUrl(typed).password().isEmpty())
        problem = QStringLiteral("La password non va scritta nell'indirizzo: scriverla nel campo Password e togliere "
                                 "\":password\" dall'indirizzo.");
    else if (!typed.isEmpty())
        problem = StationRegister::locationProblem(typed);
    // On a problem, focus goes back to the address and the base accept is never called, so the
    // dialog does not close.
    if (!problem.isEmpty()) {
        error_->setText(problem);
        error_->setVisible(true);
        address_->setFocus();
        return;
    }
    QDialog::accept();
}
