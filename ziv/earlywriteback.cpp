#include "earlywriteback.h"

#include <QFileDevice>

#include <fcntl.h>

namespace Telvix {

namespace {

// Large enough that the calls cost nothing, small enough that the disk starts early:
// what is left when the sync comes is what the sync waits for. Handed over 2 MB at a
// time, a 12 MB result's sync took 2.7 to 3.2 ms; 512 KB at a time, 1.9 to 2.2 ms,
// the journal's commit most of it. Smaller steps gained nothing more.
constexpr qint64 writebackStep = 512 * 1024;

} // namespace

EarlyWriteback::EarlyWriteback(QFileDevice &file)
    : m_file(file)
{
}

void EarlyWriteback::partWritten()
{
    const qint64 written = m_file.pos();
    if (written - m_handedOver < writebackStep || !m_file.flush())
        return;
    // Only a hint: where the system cannot start early, the final sync writes it all.
    ::sync_file_range(m_file.handle(), m_handedOver, written - m_handedOver, SYNC_FILE_RANGE_WRITE);
    m_handedOver = written;
}

} // namespace Telvix
