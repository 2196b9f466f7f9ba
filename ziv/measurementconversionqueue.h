#pragma once

#include "customerdatabase.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace Telvix {

class StandaloneConverterData1Ziv;

// A fireplace's measurements converted once each: the fuel they share is written
// before them, so both come from the same pass.
struct ConvertedMeasurements
{
    QString fuelId; // empty unless all measurements name the same known fuel
    // The measurement elements as UTF-8 text, ready for their place in a result file.
    QByteArray elements;
    // The bytes of the fireplace's DATA1 records, let go of once converted by a queue.
    int releasedRecordBytes = 0;
};

// The text is written into room, which may be left over from an earlier fireplace.
ConvertedMeasurements convertMeasurements(const Fireplace &fireplace, StandaloneConverterData1Ziv &converter,
                                          QByteArray room = QByteArray());

// Converts the measurements of fireplaces on worker threads, each with a converter
// of its own, while the result file is written in fireplace order; the writer
// converts too while its next fireplace is not ready. The workers keep
// only a few fireplaces, or a few dozen measurements each, ahead of the writer, so a
// full card's converted text is never held at once.
class MeasurementConversionQueue
{
public:
    // The fireplaces must outlive the queue and stay unchanged until they are taken;
    // each one's measurements are let go of once converted.
    explicit MeasurementConversionQueue(std::vector<Fireplace *> fireplaces);
    ~MeasurementConversionQueue();
    MeasurementConversionQueue(const MeasurementConversionQueue &) = delete;
    MeasurementConversionQueue &operator=(const MeasurementConversionQueue &) = delete;

    // The next fireplace's converted measurements, in the order given; waits for them.
    ConvertedMeasurements takeNext();
    // Hands a taken fireplace's text back once it is written, for its room to serve a
    // later fireplace.
    void giveBack(QByteArray &&elements);

private:
    void convertInTurn();
    // Whether a fireplace is left to convert and the limits allow it to be taken now.
    bool mayTakeMore() const;
    // Converts the next fireplace to convert; called and returns with the lock held.
    void convertOne(std::unique_lock<std::mutex> &lock, StandaloneConverterData1Ziv &converter);

    const std::vector<Fireplace *> m_fireplaces;
    std::vector<int> m_measurementCounts; // taken before the measurements are let go of
    std::vector<ConvertedMeasurements> m_results;
    std::vector<bool> m_ready;
    std::vector<QByteArray> m_spareRoom;
    int m_nextToConvert = 0;
    int m_nextToTake = 0;
    int m_fireplacesAheadLimit = 1;
    int m_measurementsAheadLimit = 0;
    int m_measurementsAhead = 0; // of the fireplaces converted or converting but not yet taken
    int m_idleWorkers = 0;
    bool m_writerWaiting = false;
    bool m_stopping = false;
    std::mutex m_mutex;
    // Each side is woken only for what it waits for: woken all for every fireplace,
    // a dozen threads would queue up on the lock thousands of times a second for the
    // one that has something to do.
    std::condition_variable m_workAllowed; // workers: the limits let one more be taken
    std::condition_variable m_nextReady; // the writer: its next fireplace is converted
    std::vector<std::thread> m_workers;
    // The writer's own, for fireplaces no worker has taken while it waits.
    std::unique_ptr<StandaloneConverterData1Ziv> m_writerConverter;
};

} // namespace Telvix
