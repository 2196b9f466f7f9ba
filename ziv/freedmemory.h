#pragma once

#include <QtGlobal>

namespace Telvix {

// Hands the memory the process has freed, but still holds in its memory pools, back
// to the system. It costs about a millisecond: for after much has been freed at once.
void returnFreedMemory();

// Hands freed memory back each time another step of it has been let go of: freed on
// other threads than those asking for memory next, it would otherwise stay with the
// process beside what they take.
class FreedMemoryReturn
{
public:
    explicit FreedMemoryReturn(qint64 step) : m_step(step) {}

    void freed(qint64 bytes);

private:
    const qint64 m_step;
    qint64 m_freed = 0;
};

} // namespace Telvix
