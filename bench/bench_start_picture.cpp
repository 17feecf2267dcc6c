// The start picture at pixel ratio 2 (a high-density screen), as the first
// thing a fresh program does with it: drawn (the cache emptied first, so
// the fonts are loaded and the picture drawn and kept) or read from the
// user's cache. Run it alternately in fresh processes:
//
//   bench_start_picture draw|read      prints "ms=<time of the one call>"

#include "app/panels/Pictures.h"
#include "app/panels/StartPictureCache.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const bool draw = argc > 1 && std::strcmp(argv[1], "draw") == 0;
    if (draw)
        QFile::remove(StartPictureCache().fileName(2.0));
    QElapsedTimer clock;
    clock.start();
    const QPixmap picture = Pictures::controllerFrontPanel(2.0);
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    // The cache's own part: the file read and checked again.
    clock.restart();
    const QImage kept = StartPictureCache().load(2.0);
    const double loadMs = double(clock.nsecsElapsed()) / 1e6;
    std::printf("%s ms=%.2f (%dx%d; reading the kept file again %.2f ms%s)\n", draw ? "draw" : "read", ms,
                picture.width(), picture.height(), loadMs, kept.isNull() ? ", none kept" : "");
    return picture.isNull() ? 1 : 0;
}
