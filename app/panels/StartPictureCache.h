#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// The start picture drawn at a pixel ratio other than 1 (a high-density
// screen), kept in the user's cache folder so that later starts read it
// instead of drawing it again (drawing loads three fonts). A file holds one
// ratio of one build: its name carries the program's version, the ratio and
// a fingerprint of the build's own copy of the picture (which changes
// whenever the drawing does); its contents are the bare pixels followed by
// their checksum. A missing, foreign, short or damaged file is not used.
class StartPictureCache {
public:
    // `folder`: where the files go; by default the user's cache folder.
    explicit StartPictureCache(QString folder = defaultFolder());

    // The picture at `ratio` as kept, or a null image where none fit to use.
    QImage load(qreal ratio) const;
    // Keeps `picture` (drawn at `ratio`), replacing any other build's files.
    // False where it could not be written; the program goes on without.
    bool store(const QImage& picture, qreal ratio) const;

    QString fileName(qreal ratio) const;
    static QString defaultFolder();

private:
    QString folder_;
    QByteArray build_;
};
