#include "durablefiles.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace Telvix {

namespace {

int openForSync(const QString &path, int flags)
{
    const QByteArray name = QFile::encodeName(path);
    int fd;
    do {
        fd = ::open(name.constData(), flags | O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// A file system that cannot sync an object at all says so with EINVAL; there is
// nothing more it could do, so that is no failure.
bool syncDescriptor(int fd)
{
    return ::fsync(fd) == 0 || errno == EINVAL;
}

// For a file or folder that may be written but not opened for reading: no sync of
// its own is possible, but the system can still write everything it holds.
bool syncEverything()
{
    ::sync();
    return true;
}

bool syncFile(const QString &fileName)
{
    const int fd = openForSync(fileName, 0);
    if (fd < 0) {
        return errno == EACCES && syncEverything();
    }
    const bool synced = syncDescriptor(fd);
    ::close(fd);
    return synced;
}

} // namespace

bool commitDurably(QSaveFile &file)
{
    if (!file.isOpen() || !file.flush())
        return false;
    // Data that cannot reach the medium must not replace the file that is there.
    if (!syncDescriptor(file.handle())) {
        file.cancelWriting();
        file.commit();
        return false;
    }
    if (!file.commit())
        return false;
    // Committing links the written file under its name, which changes the file
    // itself too (an unnamed temporary file gets its first link): without a second
    // sync a file system without a journal may keep a name that leads nowhere.
    return syncFile(file.fileName()) && syncFolder(QFileInfo(file.fileName()).absolutePath());
}

bool syncFolder(const QString &folder)
{
    const int fd = openForSync(folder, O_DIRECTORY);
    if (fd < 0) {
        return errno == EACCES && syncEverything();
    }
    const bool synced = syncDescriptor(fd);
    ::close(fd);
    return synced;
}

FileSystemSync::~FileSystemSync()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool FileSystemSync::watch(const QString &path)
{
    if (m_fd < 0)
        m_fd = openForSync(path, O_NONBLOCK);
    return m_fd >= 0;
}

bool FileSystemSync::sync()
{
    // syncfs also reports every failure of writing back this file system's data
    // since the descriptor was opened, not only its own.
    return m_fd >= 0 && ::syncfs(m_fd) == 0;
}

} // namespace Telvix
