// Telvix_ZIV: the instrument side of the ZIV interface for chimney-sweep office software.
#include "telvixziv.h"
#include "translationloader.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const TelvixApplication::TranslationLoader translations;
    TelvixApplication::TelvixZiv::setApplicationIdentity();
    TelvixApplication::TelvixZiv::printBanner();
    TelvixApplication::TelvixZiv program;
    return program.run(application);
}
