#pragma once

#include <QString>

class QSaveFile;

namespace Telvix {

// A file handed to someone else (a result file, a saved measurement) counts as
// written only once it and its name are on the medium, not in the system's cache:
// the caller reads it at once, or the card or stick it lies on is pulled.

// Commits the file as QSaveFile::commit does, but reports a failing sync of its
// data (which QSaveFile ignores) and also makes the rename that put it in place
// durable. False on any failure; the target then keeps what it held, where the
// file was not written directly.
bool commitDurably(QSaveFile &file);

// Makes the entries of a folder (files created, renamed or removed in it) durable.
bool syncFolder(const QString &folder);

// Makes everything written to one file system durable at once: cheaper than a sync
// per file and folder when a command changes thousands of them, as writing a memory
// card does. Failures of the system's own writing back count from watch() on, so
// watch before the first change.
class FileSystemSync
{
public:
    FileSystemSync() = default;
    ~FileSystemSync();
    FileSystemSync(const FileSystemSync &) = delete;
    FileSystemSync &operator=(const FileSystemSync &) = delete;

    // path: any file or folder on the file system. Watching again keeps the first.
    bool watch(const QString &path);
    bool isWatching() const { return m_fd >= 0; }
    // False when not watching, or when anything written since watch() could not be
    // put on the medium.
    bool sync();

private:
    int m_fd = -1;
};

} // namespace Telvix
