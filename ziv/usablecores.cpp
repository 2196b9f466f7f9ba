#include "usablecores.h"

#include <QThread>

#include <algorithm>

#ifdef Q_OS_LINUX
#include <sched.h>
#endif

namespace Telvix {

int usableCores()
{
    // QThread counts every core the machine has online; threads for the others would
    // only take turns on the ones allowed.
    const int machineCores = std::max(QThread::idealThreadCount(), 1);
#ifdef Q_OS_LINUX
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0)
        return std::clamp(CPU_COUNT(&allowed), 1, machineCores);
#endif
    return machineCores;
}

} // namespace Telvix
