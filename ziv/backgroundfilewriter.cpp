#include "backgroundfilewriter.h"

#include <QFileDevice>

namespace Telvix {

namespace {

// Small writes are gathered up to this size before they are handed over.
constexpr int pendingLimit = 16 * 1024;
// What may wait to be written before the one writing here waits too: a few of a full
// card's fireplaces, so that memory stays bounded when the disk is slower than the text.
// Twice what wakes the writing thread: it writes a batch while the next one gathers.
// With a megabyte, a stall of the disk at the start of a database card's conversion,
// while all its records were still held, raised the peak by most of that megabyte.
constexpr qint64 queuedLimit = 256 * 1024;
// What is gathered before the writing thread is woken: woken for every fireplace, it
// took turns with the threads making them, on as few cores as they have.
constexpr qint64 wakeLimit = 128 * 1024;

} // namespace

BackgroundFileWriter::BackgroundFileWriter(QFileDevice &file, Written written)
    : m_file(file)
    , m_written(std::move(written))
    , m_writeback(file)
{
    QIODevice::open(QIODevice::WriteOnly);
    m_thread = std::thread([this] { writeInTurn(); });
}

BackgroundFileWriter::~BackgroundFileWriter()
{
    finish();
}

void BackgroundFileWriter::writeWhole(QByteArray text)
{
    handOverPending();
    if (!text.isEmpty() && !m_finished)
        enqueue({std::move(text), true});
}

bool BackgroundFileWriter::finish()
{
    if (m_finished)
        return !m_failed;
    handOverPending();
    m_finished = true;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_finishing = true;
    }
    m_queued.notify_one();
    if (m_thread.joinable())
        m_thread.join();
    return !m_failed;
}

qint64 BackgroundFileWriter::readData(char *, qint64)
{
    return -1;
}

qint64 BackgroundFileWriter::writeData(const char *data, qint64 size)
{
    if (m_finished)
        return -1;
    m_pending.append(data, int(size));
    if (m_pending.size() >= pendingLimit)
        handOverPending();
    return size;
}

void BackgroundFileWriter::handOverPending()
{
    if (m_pending.isEmpty())
        return;
    // Moved, not shared: the writing thread alone owns and frees what it writes.
    enqueue({std::move(m_pending), false});
    m_pending = QByteArray();
}

void BackgroundFileWriter::enqueue(Part part)
{
    const qint64 size = part.text.size();
    std::unique_lock<std::mutex> lock(m_mutex);
    m_drained.wait(lock, [this] { return m_queuedBytes < queuedLimit; });
    m_queuedBytes += size;
    m_queue.push_back(std::move(part));
    const bool wake = m_writerIdle && m_queuedBytes >= wakeLimit;
    lock.unlock();
    if (wake)
        m_queued.notify_one();
}

void BackgroundFileWriter::writeInTurn()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        // Once woken, everything queued is written before the thread waits again.
        if (m_queue.empty()) {
            if (m_finishing)
                return;
            m_writerIdle = true;
            m_queued.wait(lock, [this] { return m_finishing || m_queuedBytes >= wakeLimit; });
            m_writerIdle = false;
            continue;
        }
        Part part = std::move(m_queue.front());
        m_queue.pop_front();
        const bool wasFull = m_queuedBytes >= queuedLimit;
        m_queuedBytes -= part.text.size();
        lock.unlock();
        if (wasFull)
            m_drained.notify_one();
        // After a failed write the rest is dropped: the result is a failure anyway.
        if (!m_failed) {
            m_failed = m_file.write(part.text) != part.text.size();
            if (!m_failed)
                m_writeback.partWritten();
        }
        if (part.whole)
            m_written(std::move(part.text));
        lock.lock();
    }
}

} // namespace Telvix
