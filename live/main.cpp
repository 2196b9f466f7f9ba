#include "telvixlivewidget.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    // The window object goes before the application object.
    TelvixLiveWidget telvixLive(&application);
    if (!telvixLive.runEventLoop())
        return 0;
    telvixLive.showWindow();
    return application.exec();
}
