#include "app/Startup.h"
#include "app/frmTerminal.h"

#include <QApplication>

int main(int argc, char** argv)
{
    if (!displayAvailable())
        return 1;
    QApplication app(argc, argv);
    prepareApplication(app);
    frmTerminal window;
    window.show();
    return app.exec();
}
