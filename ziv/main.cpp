// Telvix_ZIV: the instrument side of the ZIV interface for chimney-sweep office software.
#include "telvixziv.h"
#include "translationloader.h"
#include "usablecores.h"

#include <QCoreApplication>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// glibc gives threads memory pools of their own, up to eight a core, and a pool keeps
// what its threads freed. A card is read and converted by one thread a core, started
// anew for each step, so each step would otherwise open pools beside the ones the
// steps before left behind, half empty.
void limitMemoryPools()
{
#ifdef __GLIBC__
    mallopt(M_ARENA_MAX, Telvix::usableCores());
#endif
}

} // namespace

int main(int argc, char *argv[])
{
    limitMemoryPools();
    QCoreApplication application(argc, argv);
    const TelvixApplication::TranslationLoader translations;
    TelvixApplication::TelvixZiv::setApplicationIdentity();
    TelvixApplication::TelvixZiv::printBanner();
    TelvixApplication::TelvixZiv program;
    return program.run(application);
}
