#include "earlywriteback.h"

#include <QFileDevice>

#include <fcntl.h>

namespace Telvix {

namespace {

// Large enough that the calls cost nothing, small enough that the disk starts early.
constexpr qint64 writebackStep = 2 * 1024 * 1024;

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
