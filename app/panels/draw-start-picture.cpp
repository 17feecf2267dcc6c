// Draws the start picture once, at build time, and writes its bare pixels to
// the file named by its argument; the console carries that file among its
// resources.

#include "app/panels/Pictures.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "uso: %s FILE\n", argv[0]);
        return 2;
    }
    QGuiApplication app(argc, argv);
    const QImage image =
        Pictures::drawControllerFrontPanel(1.0).toImage().convertToFormat(Pictures::kBuiltFrontPanelFormat);
    QFile file(QString::fromLocal8Bit(argv[1]));
    const auto size = image.sizeInBytes();
    if (image.size() != Pictures::kFrontPanelSize || !file.open(QIODevice::WriteOnly)
        || file.write(reinterpret_cast<const char*>(image.constBits()), size) != size || !file.flush()) {
        std::fprintf(stderr, "%s: impossibile scrivere %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
