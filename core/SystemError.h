#pragma once

#include <QString>

// The system's and Qt's own error texts (strerror's, QSerialPort's, QFile's)
// in Italian: an installer reads no English sentence. A text the table does
// not know is kept, after "errore di sistema:".
namespace SystemError {

QString inItalian(const QString& text);

} // namespace SystemError
