/*
 * Reads a profile file's bytes only after checking its kind and size, and writes profiles
 * atomically with owner-only permissions. On Unix, read() checks the path with stat, opens it
 * non-blocking, checks the opened descriptor again with fstat, and only then hands it to QFile;
 * other systems use QFileInfo and QFile. Both paths read at most one byte past
 * StationProfile::kMaxFileSize, so a file that grew since its size was checked shows up by its
 * length. load() adds the schema check through StationProfile::fromText. write() goes through
 * QSaveFile with ownerOnly(), which on Unix takes the umask into account through currentUmask().
 */
#include "profile/ProfileFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

QString cannotRead(const QString& why)
{
    return QStringLiteral("Impossibile leggere il file: ") + why;
}

QString tooLarge(const QString& size)
{
    return QStringLiteral("il file è troppo grande per essere un profilo (%1)").arg(size);
}

QString moreThanTheLimit()
{
    // Used when the file grew while it was read, so only the limit, in whole KiB, can be given.
    return tooLarge(QStringLiteral("più di %1 KiB").arg(StationProfile::kMaxFileSize / 1024));
}

#ifdef Q_OS_UNIX
// What a file that is not a regular one is, for the message.
QString kindOf(mode_t mode)
{
    if (S_ISFIFO(mode))
        return QStringLiteral("una pipe con nome (FIFO)");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("un dispositivo");
    if (S_ISDIR(mode))
        return QStringLiteral("una cartella");
    if (S_ISSOCK(mode))
        return QStringLiteral("un socket");
    return QStringLiteral("un file speciale");
}

QString notRegular(mode_t mode)
{
    return QStringLiteral("non è un file di testo ma %1: un profilo si carica solo da un file normale")
        .arg(kindOf(mode));
}

// The process's umask, read without changing it where the system tells it.
mode_t currentUmask()
{
    // The kernel's status file has a line such as "Umask:\t0022"; the text after the six-character
    // label is parsed in base 8, here giving 022.
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> lines = status.readAll().split('\n');
        for (const QByteArray& line : lines) {
            if (!line.startsWith("Umask:"))
                continue;
            bool ok = false;
            const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
            if (ok)
                return static_cast<mode_t>(mask);
        }
    }
    // Without that file, umask() is the only way to learn the mask: it is set to 0077 and the old
    // value is put back at once; files created by other threads in between get 0077.
    const mode_t mask = ::umask(0077);
    ::umask(mask);
    return mask;
}
#endif

} // namespace

ProfileFile::Bytes ProfileFile::read(const QString& fileName)
{
    Bytes result;
#ifdef Q_OS_UNIX
    // A path that cannot be stat'ed, for example a missing one, is not refused here; open() below
    // then reports errno.
    const QByteArray path = QFile::encodeName(fileName);
    struct stat st {};
    // Looked at before it is opened: opening a named pipe waits for a writer.
    if (::stat(path.constData(), &st) == 0 && !S_ISREG(st.st_mode)) {
        result.error = notRegular(st.st_mode);
        return result;
    }
    // Not waiting either if it became a pipe since, and looked at again.
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        result.error = cannotRead(qt_error_string(errno));
        return result;
    }
    // fstat looks at what was actually opened, not at whatever the path names now.
    if (::fstat(fd, &st) != 0) {
        result.error = cannotRead(qt_error_string(errno));
        ::close(fd);
        return result;
    }
    if (!S_ISREG(st.st_mode)) {
        result.error = notRegular(st.st_mode);
        ::close(fd);
        return result;
    }
    if (st.st_size > StationProfile::kMaxFileSize) {
        ::close(fd);
        result.error = tooLarge(QStringLiteral("%1 byte").arg(static_cast<qlonglong>(st.st_size)));
        return result;
    }
    QFile file;
    // Once open() succeeds, QFile owns the descriptor and closes it; on failure it is still ours
    // and is closed here.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        result.error = cannotRead(file.errorString());
        return result;
    }
#else
    // A missing path falls through, so the open error below names the cause.
    if (QFileInfo(fileName).exists() && !QFileInfo(fileName).isFile()) {
        result.error = QStringLiteral("non è un file di testo: un profilo si carica solo da un file normale");
        return result;
    }
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = cannotRead(file.errorString());
        return result;
    }
    if (file.size() > StationProfile::kMaxFileSize) {
        result.error = tooLarge(QStringLiteral("%1 byte").arg(file.size()));
        return result;
    }
#endif
    // One byte past the limit is enough to tell a file that grew from one exactly at the limit.
    result.bytes = file.read(StationProfile::kMaxFileSize + 1);
    if (file.error() != QFileDevice::NoError) {
        result.bytes.clear();
        result.error = cannotRead(file.errorString());
        return result;
    }
    // Grew while read: its size is not known.
    if (result.bytes.size() > StationProfile::kMaxFileSize) {
        result.bytes.clear();
        result.error = moreThanTheLimit();
        return result;
    }
    result.ok = true;
    return result;
}

StationProfile::ReadResult ProfileFile::load(const QString& fileName, const ProfileSchema& schema)
{
    const Bytes bytes = read(fileName);
    if (!bytes.ok) {
        StationProfile::ReadResult result;
        result.errors.append(bytes.error);
        return result;
    }
    return StationProfile::fromText(bytes.bytes, schema);
}

QFileDevice::Permissions ProfileFile::ownerOnly()
{
    // The base is 0600; umask bits for the owner can only take rights away, e.g. a umask of 0200
    // leaves ReadOwner alone (0400).
    QFileDevice::Permissions permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
#ifdef Q_OS_UNIX
    const mode_t mask = currentUmask();
    if (mask & S_IRUSR)
        permissions &= ~QFileDevice::Permissions(QFileDevice::ReadOwner);
    if (mask & S_IWUSR)
        permissions &= ~QFileDevice::Permissions(QFileDevice::WriteOwner);
#endif
    return permissions;
}

QString ProfileFile::write(const QString& fileName, const QByteArray& bytes)
{
    // QSaveFile writes into a temporary file in the same folder and renames it over fileName only
    // on commit, so on any failure the existing file is left as it was.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    // The temporary file gets the mode before anything is in it; the commit
    // renames it into place.
    if (!file.setPermissions(ownerOnly())) {
        const QString why = file.errorString();
        file.cancelWriting();
        return why;
    }
    // A short write counts as a failure, and the temporary file is dropped.
    if (file.write(bytes) != bytes.size()) {
        const QString why = file.errorString();
        file.cancelWriting();
        return why;
    }
    if (!file.commit())
        return file.errorString();
    return {};
}
