/*
 * Translates an English system or Qt error text into Italian by table lookup. It tries an exact
 * match on the trimmed text first, then the same text without a trailing full stop, then the
 * numbered unknown-error form. Failing all of these, it keeps the text as it is behind a generic
 * prefix.
 */
#include "core/SystemError.h"

#include <QHash>

namespace SystemError {

QString inItalian(const QString& text)
{
    // Keys must match the whole trimmed text exactly, letter case included; a text with extra
    // words around a known phrase falls to the generic prefix.
    static const QHash<QString, QString> words{
        {QStringLiteral("No such file or directory"), QStringLiteral("file o dispositivo inesistente")},
        {QStringLiteral("No such device"), QStringLiteral("dispositivo inesistente")},
        {QStringLiteral("No such device or address"), QStringLiteral("dispositivo o indirizzo inesistente")},
        {QStringLiteral("Device or resource busy"), QStringLiteral("dispositivo occupato")},
        {QStringLiteral("Permission denied"), QStringLiteral("permesso negato")},
        {QStringLiteral("Operation not permitted"), QStringLiteral("operazione non permessa")},
        {QStringLiteral("Permission error while locking the device"),
         QStringLiteral("permessi insufficienti per il file di blocco del dispositivo")},
        {QStringLiteral("Inappropriate ioctl for device"),
         QStringLiteral("operazione non adatta al dispositivo (non è una porta seriale)")},
        {QStringLiteral("Too many levels of symbolic links"), QStringLiteral("troppi collegamenti simbolici in catena")},
        {QStringLiteral("Input/output error"), QStringLiteral("errore di ingresso/uscita")},
        {QStringLiteral("Is a directory"), QStringLiteral("è una cartella")},
        {QStringLiteral("Not a directory"), QStringLiteral("un elemento del percorso non è una cartella")},
        {QStringLiteral("Read-only file system"), QStringLiteral("file system di sola lettura")},
        {QStringLiteral("No space left on device"), QStringLiteral("spazio esaurito sul disco")},
        {QStringLiteral("Disk quota exceeded"), QStringLiteral("quota del disco superata")},
        {QStringLiteral("File name too long"), QStringLiteral("nome del file troppo lungo")},
        {QStringLiteral("Resource temporarily unavailable"), QStringLiteral("risorsa momentaneamente non disponibile")},
        {QStringLiteral("Broken pipe"), QStringLiteral("il destinatario ha chiuso il canale")},
        {QStringLiteral("Interrupted system call"), QStringLiteral("operazione interrotta")},
        {QStringLiteral("Bad file descriptor"), QStringLiteral("descrittore non valido")},
        {QStringLiteral("Text file busy"), QStringLiteral("file in uso")},
        {QStringLiteral("File exists"), QStringLiteral("il file esiste già")},
        {QStringLiteral("Device not configured"), QStringLiteral("dispositivo non configurato")},
        {QStringLiteral("Unknown error"), QStringLiteral("errore sconosciuto")},
        {QStringLiteral("Device is not open"), QStringLiteral("il dispositivo non è aperto")},
        {QStringLiteral("Unsupported open mode"), QStringLiteral("modo di apertura non supportato")},
        {QStringLiteral("The device is already open"), QStringLiteral("il dispositivo è già aperto")},
    };
    // Trimming first means a text of blanks only counts as empty and gets the unknown-error
    // wording.
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("errore sconosciuto");
    // A table hit returns the Italian text alone, with no prefix.
    if (const auto found = words.constFind(trimmed); found != words.constEnd())
        return *found;
    // "Unknown error 123", or a text with a trailing full stop.
    QString bare = trimmed;
    // Only one trailing full stop goes: "Permission denied." matches the table, but "Permission
    // denied.." does not.
    if (bare.endsWith(QLatin1Char('.')))
        bare.chop(1);
    if (const auto found = words.constFind(bare); found != words.constEnd())
        return *found;
    // bare.mid(13) keeps whatever follows the 13 characters of "Unknown error", so "Unknown error
    // 123" becomes "errore sconosciuto 123". The exact text "Unknown error" never reaches this
    // line, since the table holds it.
    if (bare.startsWith(QLatin1String("Unknown error")))
        return QStringLiteral("errore sconosciuto") + bare.mid(13);
    // The fallback quotes the trimmed text with its full stop, not the bare one.
    return QStringLiteral("errore di sistema: ") + trimmed;
}

} // namespace SystemError
