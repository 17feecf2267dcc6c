#include "sms/CommandBoxText.h"

#include <QStringList>

namespace {

// The hints the console puts in the SMS box instead of a command's SMS text,
// compared without the blanks around them and regardless of letter case.
const QStringList& pcOnlyHints()
{
    static const QStringList hints{QStringLiteral("Solo da PC"), QStringLiteral("Solo da Seriale PC")};
    return hints;
}

} // namespace

QString CommandBoxText::problem(const QString& boxText)
{
    const QString bare = boxText.trimmed();
    if (bare.isEmpty())
        return QStringLiteral("L'ultimo comando premuto non ha un testo SMS: non c'è niente da inviare.");
    if (bare.compare(QStringLiteral("Testo per SMS"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Non è stato ancora premuto nessun comando: premere prima il comando da inviare, "
                              "poi aprire l'invio per SMS.");
    for (const QString& hint : pcOnlyHints()) {
        if (bare.compare(hint, Qt::CaseInsensitive) == 0)
            return QStringLiteral("Il comando scelto si dà solo dal PC, sulla porta seriale (il riquadro SMS dice "
                                  "«%1»): non si può inviare per SMS.")
                .arg(bare);
    }
    if (bare.compare(QStringLiteral("Comando non in SMS"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Il comando scelto non esiste in forma di SMS: si può dare solo dal PC.");
    return {};
}
