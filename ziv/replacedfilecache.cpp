#include "replacedfilecache.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Telvix {

namespace {

void releaseCachedPages(const QByteArray &path)
{
    // Not blocking: a pipe in the result's place would otherwise wait for a writer.
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return;
    struct stat status;
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode))
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
}

} // namespace

ReplacedFileCacheRelease::ReplacedFileCacheRelease(const QString &fileName)
    : m_thread(releaseCachedPages, QFile::encodeName(fileName))
{
}

ReplacedFileCacheRelease::~ReplacedFileCacheRelease()
{
    m_thread.join();
}

} // namespace Telvix
