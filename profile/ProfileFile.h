#pragma once

#include "profile/StationProfile.h"

#include <QByteArray>
#include <QFileDevice>
#include <QString>

// A station profile as a file: read whole, only from a regular file of at most
// StationProfile::kMaxFileSize bytes (a named pipe, a device or a folder is
// refused at once, without waiting on it), and written through a temporary
// file in the same folder, readable by its owner only: a profile may hold the
// station's new PIN.
class ProfileFile {
public:
    struct Bytes {
        bool ok = false;
        QByteArray bytes;
        QString error; // for the operator, Italian, without the file's name
    };

    // The file's bytes, or why they cannot be had.
    static Bytes read(const QString& fileName);
    // Reads the file and checks it against `schema`: a file that cannot be
    // read gives one error saying why.
    static StationProfile::ReadResult load(const QString& fileName, const ProfileSchema& schema);

    // Writes `bytes` as the whole of `fileName`, with ownerOnly(); returns
    // why not, or empty.
    static QString write(const QString& fileName, const QByteArray& bytes);
    // Read and write for the owner (0600), less what the process's umask
    // takes away.
    static QFileDevice::Permissions ownerOnly();
};
