#pragma once

#include <QtGlobal>

class QFileDevice;

namespace Telvix {

// Hands a large output file to the disk piece by piece while it is still being
// written, so that the sync on committing it finds little left to write.
class EarlyWriteback
{
public:
    explicit EarlyWriteback(QFileDevice &file);

    // To be called after each part written; starts the disk writes, without waiting
    // for them, whenever enough has come together since the last start.
    void partWritten();

private:
    QFileDevice &m_file;
    qint64 m_handedOver = 0;
};

} // namespace Telvix
