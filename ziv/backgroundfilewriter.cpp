#include "backgroundfilewriter.h"

#include <QFileDevice>

#include <cerrno>
#include <iterator>

#include <sys/uio.h>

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
// Parts given to the system in one call; far below its own limit.
constexpr int maximumWriteVectors = 64;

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
    std::vector<Part> batch;
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        // What came while the last batch was written waits for more: written as it
        // came, it went to the system a fireplace at a time again.
        if (!m_finishing && m_queuedBytes < wakeLimit) {
            m_writerIdle = true;
            m_queued.wait(lock, [this] { return m_finishing || m_queuedBytes >= wakeLimit; });
            m_writerIdle = false;
        }
        if (m_queue.empty()) {
            if (m_finishing)
                return;
            continue;
        }
        batch.assign(std::make_move_iterator(m_queue.begin()), std::make_move_iterator(m_queue.end()));
        m_queue.clear();
        lock.unlock();
        // After a failed write the rest is dropped: the result is a failure anyway.
        if (!m_failed) {
            m_failed = !writeBatch(batch);
            if (!m_failed)
                m_writeback.partWritten();
        }
        qint64 batchBytes = 0;
        for (Part &part : batch) {
            batchBytes += part.text.size();
            if (part.whole)
                m_written(std::move(part.text));
        }
        batch.clear();
        lock.lock();
        // Counted until written: what waits and what is being written stays bounded.
        const bool wasFull = m_queuedBytes >= queuedLimit;
        m_queuedBytes -= batchBytes;
        if (wasFull)
            m_drained.notify_one();
    }
}

bool BackgroundFileWriter::writeBatch(const std::vector<Part> &batch)
{
    // The system picks the size of the cache pages it fills by the size of a write:
    // a result written a fireplace's text at a time took three times the system time
    // of the same bytes written a hundred kilobytes at a time.
    const int fd = m_file.handle();
    if (fd < 0 || !m_file.flush())
        return writeEach(batch, 0, 0);
    const qint64 start = m_file.pos();
    qint64 written = 0;
    size_t part = 0;
    int offset = 0; // into batch[part]
    while (part < batch.size()) {
        iovec vectors[maximumWriteVectors];
        int count = 0;
        for (size_t i = part; i < batch.size() && count < maximumWriteVectors; ++i) {
            const int skip = i == part ? offset : 0;
            // Only read: the system call's vector type just has no const.
            vectors[count].iov_base = const_cast<char *>(batch[i].text.constData()) + skip;
            vectors[count].iov_len = size_t(batch[i].text.size() - skip);
            ++count;
        }
        const ssize_t done = ::writev(fd, vectors, count);
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0) {
            // Written once more through the file, which then tells why it failed.
            return m_file.seek(start + written) && writeEach(batch, part, offset);
        }
        written += done;
        for (qint64 left = done; left > 0;) {
            const qint64 rest = batch[part].text.size() - offset;
            if (left < rest) {
                offset += int(left);
                break;
            }
            left -= rest;
            ++part;
            offset = 0;
        }
        while (part < batch.size() && batch[part].text.size() == offset) {
            ++part;
            offset = 0;
        }
    }
    // The file's own idea of where it stands, for what is written through it later.
    return m_file.seek(start + written);
}

bool BackgroundFileWriter::writeEach(const std::vector<Part> &batch, size_t part, int offset)
{
    for (size_t i = part; i < batch.size(); ++i) {
        const int skip = i == part ? offset : 0;
        const qint64 size = batch[i].text.size() - skip;
        if (m_file.write(batch[i].text.constData() + skip, size) != size)
            return false;
    }
    return true;
}

} // namespace Telvix
