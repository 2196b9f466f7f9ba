#pragma once

#include <QString>

#include <thread>

namespace Telvix {

// Lets the system drop what it caches of the file a result is about to replace, on a
// thread of its own, from construction on. Replacing a file frees the pages cached of
// it, and for the full card's result of the run before that took longer than anything
// else once the new result was complete: the office software waited for it. The old
// file's content stays as it is until it is replaced; only its copy in memory goes.
class ReplacedFileCacheRelease
{
public:
    explicit ReplacedFileCacheRelease(const QString &fileName);
    // Waits for the release to end.
    ~ReplacedFileCacheRelease();
    ReplacedFileCacheRelease(const ReplacedFileCacheRelease &) = delete;
    ReplacedFileCacheRelease &operator=(const ReplacedFileCacheRelease &) = delete;

private:
    std::thread m_thread;
};

} // namespace Telvix
