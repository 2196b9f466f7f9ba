/*
 * Gives freed heap memory back through glibc's malloc_trim, directly or once enough has added up.
 */
#include "freedmemory.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace Telvix {

void returnFreedMemory()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

void FreedMemoryReturn::freed(qint64 bytes)
{
    m_freed += bytes;
    if (m_freed < m_step)
        return;
    returnFreedMemory();
    m_freed = 0;
}

} // namespace Telvix
