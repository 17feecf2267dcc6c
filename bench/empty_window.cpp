// The yardstick of bench_startup: an empty Qt window of the console's client
// size, ending as soon as it has been shown. With the argument "label" the
// window holds one line of text, so that the font system is loaded too. With
// "stay" it is titled "Finestra vuota" and stays open until killed, as the
// shared start-up yardstick (window_start.py) wants it.

#include "StartupProbe.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>

#include <cstring>

int main(int argc, char** argv)
{
    const bool label = argc > 1 && std::strcmp(argv[1], "label") == 0;
    const bool stay = argc > 1 && std::strcmp(argv[1], "stay") == 0;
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
