#pragma once

#include "earlywriteback.h"

#include <QByteArray>
#include <QIODevice>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class QFileDevice;

namespace Telvix {

// Writes what is written to it into a file on a thread of its own, in the order
// written, and hands the disk each part as it goes (EarlyWriteback). Copying tens of
// megabytes into the system's cache then goes on while the next parts are made,
// instead of after each of them. Text handed over whole is written without a copy.
// The file must be left alone from construction until finish() has returned.
class BackgroundFileWriter : public QIODevice
{
public:
    // Called on the writing thread with each text handed over whole, once written,
    // for its room to serve again.
    using Written = std::function<void(QByteArray &&text)>;

    BackgroundFileWriter(QFileDevice &file, Written written);
    ~BackgroundFileWriter() override;

    bool isSequential() const override { return true; }

    // Appends text after everything written so far, taking it over without a copy.
    void writeWhole(QByteArray text);
    // Waits until everything is in the file; what is written afterwards fails. False
    // when a write failed: nothing after it was written, and the file's error says why.
    bool finish();

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 size) override;

private:
    struct Part
    {
        QByteArray text;
        bool whole = false;
    };

    void handOverPending();
    void enqueue(Part part);
    void writeInTurn();
    // Writes the parts in one go; false when a write failed.
    bool writeBatch(const std::vector<Part> &batch);
    // Writes the parts through the file from the given place on, one call each.
    bool writeEach(const std::vector<Part> &batch, size_t part, int offset);

    QFileDevice &m_file;
    const Written m_written;
    EarlyWriteback m_writeback;
    QByteArray m_pending; // small writes gathered into one part
    std::deque<Part> m_queue;
    qint64 m_queuedBytes = 0;
    bool m_finished = false; // for the one writing to this device
    bool m_finishing = false;
    bool m_writerIdle = false; // the writing thread waits for more to write
    bool m_failed = false;
    std::mutex m_mutex;
    std::condition_variable m_queued; // for the writing thread
    std::condition_variable m_drained; // for the one writing to this device
    std::thread m_thread;
};

} // namespace Telvix
