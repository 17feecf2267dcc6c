// The yardstick of bench_startup: an empty Qt window of the console's client
// size, ending as soon as it has been shown. With the argument "label" the
// window holds one line of text, so that the font system is loaded too. With
// "stay" it is titled "Finestra vuota" and stays open until killed, as the
// shared start-up yardstick (window_start.py) wants it; "stay label" does both.

#include "StartupProbe.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>

#include <cstring>

int main(int argc, char** argv)
{
    bool label = false;
    bool stay = false;
    for (int i = 1; i < argc; ++i) {
        label = label || std::strcmp(argv[i], "label") == 0;
        stay = stay || std::strcmp(argv[i], "stay") == 0;
    }
    QApplication app(argc, argv);
    QWidget window;
    window.resize(643, 394); // 9645 x 5910 twips
    if (label)
        (new QLabel(QStringLiteral("Risposta centralina"), &window))->move(20, 20);
    if (stay) {
        window.setWindowTitle(QStringLiteral("Finestra vuota"));
        window.show();
        return app.exec();
    }
    window.show();
    bench::reportFirstExpose(window);
    return app.exec();
}
