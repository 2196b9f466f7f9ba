#include "measurementconversionqueue.h"

#include "standaloneconverterdata1ziv.h"
#include "usablecores.h"
#include "zivxmlforms.h"

#include <algorithm>
#include <set>
#include <string_view>

namespace Telvix {

namespace {

// The converter writes the elements at the measurement level of a result file, in
// the file's encoding.
static_assert(std::string_view(zivFileEncoding) == "UTF-8", "measurements are written as UTF-8");

// A fireplace's text is given room for all its measurements up to this size.
constexpr qint64 elementsRoomCap = 16 * 1024 * 1024;
// Room handed back is kept up to this size: a few of a full card's fireplaces; the
// rare larger ones take their own.
constexpr int spareRoomCap = 1024 * 1024;
// A converter is started for every so many measurements, up to one a core.
constexpr qint64 measurementsPerConverter = 2000;

} // namespace

ConvertedMeasurements convertMeasurements(const Fireplace &fireplace, StandaloneConverterData1Ziv &converter,
                                          QByteArray room)
{
    ConvertedMeasurements converted;
    converted.elements = std::move(room);
    converted.elements.resize(0);
    std::set<QString> fuelIds;
    QStringList measurementFuelIds;
    // Two buffers for all records, in turns: the converter keeps the last record it was
    // given until it is given the next.
    QByteArray records[2];
    for (int i = 0; i < fireplace.measurements.size(); ++i) {
        QByteArray &measurement = records[i % 2];
        fireplace.measurements.copyTo(i, measurement);
        const bool first = converted.elements.isEmpty();
        converter.appendZivElements(measurement, converted.elements, zivMeasurementIndent, measurementFuelIds);
        for (const QString &id : qAsConst(measurementFuelIds)) {
            if (!id.isEmpty())
                fuelIds.insert(id);
        }
        // Room for all, judged by the first: grown a measurement at a time, the text
        // would be copied over and over. Beyond the cap it grows as it needs.
        if (first && !converted.elements.isEmpty()) {
            const qint64 room = qint64(converted.elements.size()) * fireplace.measurements.size() * 5 / 4;
            converted.elements.reserve(int(std::min<qint64>(room, elementsRoomCap)));
        }
    }
    if (fuelIds.size() == 1)
        converted.fuelId = *fuelIds.begin();
    return converted;
}

MeasurementConversionQueue::MeasurementConversionQueue(std::vector<Fireplace *> fireplaces)
    : m_fireplaces(std::move(fireplaces))
    , m_results(m_fireplaces.size())
    , m_ready(m_fireplaces.size(), false)
{
    qint64 measurementCount = 0;
    m_measurementCounts.reserve(m_fireplaces.size());
    for (const Fireplace *fireplace : m_fireplaces) {
        m_measurementCounts.push_back(fireplace->measurements.size());
        measurementCount += fireplace->measurements.size();
    }
    const int count = int(m_fireplaces.size());
    // The writer converts as well whenever its next fireplace is not ready, so one
    // worker fewer than cores keeps every core busy; a worker for each core as well
    // would leave three threads taking turns on two cores, woken for every fireplace.
    // Each converter costs about a hundred kilobytes (its stack, its memory pool's
    // pages, its converter), more than it saves where it would convert less than a
    // few thousand measurements.
    const int converterCount = int(std::clamp<qint64>(measurementCount / measurementsPerConverter, 2,
                                                      std::max(usableCores(), 2)));
    const int workerCount = std::min(converterCount - 1, count);
    // Enough work ahead that no converter waits for the writer, little enough to bound
    // memory. Fireplaces of a few measurements each are done faster than a worker is
    // woken for the next one, so for them the measurements count; a few hundred
    // microseconds of work a converter is enough.
    m_fireplacesAheadLimit = 2 * converterCount + 1;
    m_measurementsAheadLimit = 32 * converterCount;
    for (int i = 0; i < workerCount; ++i)
        m_workers.emplace_back([this] { convertInTurn(); });
}

MeasurementConversionQueue::~MeasurementConversionQueue()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_workAllowed.notify_all();
    for (std::thread &worker : m_workers)
        worker.join();
}

void MeasurementConversionQueue::giveBack(QByteArray &&elements)
{
    // Each fireplace's text taken new from the heap would be given back to the system
    // and taken again page by page, for a full card tens of thousands of times.
    if (elements.capacity() > spareRoomCap)
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (int(m_spareRoom.size()) < m_fireplacesAheadLimit + 1)
        m_spareRoom.push_back(std::move(elements));
}

ConvertedMeasurements MeasurementConversionQueue::takeNext()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    const size_t next = size_t(m_nextToTake);
    if (next >= m_fireplaces.size())
        return ConvertedMeasurements();
    while (!m_ready[next]) {
        if (!mayTakeMore()) {
            m_writerWaiting = true;
            m_nextReady.wait(lock);
            m_writerWaiting = false;
            continue;
        }
        // Made on first need and kept in the writer's thread, where it is used.
        if (!m_writerConverter) {
            lock.unlock();
            m_writerConverter = std::make_unique<StandaloneConverterData1Ziv>();
            lock.lock();
            continue;
        }
        convertOne(lock, *m_writerConverter);
    }
    ConvertedMeasurements converted = std::move(m_results[next]);
    m_results[next] = ConvertedMeasurements();
    m_measurementsAhead -= m_measurementCounts[next];
    ++m_nextToTake;
    const bool wakeWorker = m_idleWorkers > 0 && mayTakeMore();
    lock.unlock();
    // One is enough: a worker that finds more allowed wakes the next.
    if (wakeWorker)
        m_workAllowed.notify_one();
    return converted;
}

bool MeasurementConversionQueue::mayTakeMore() const
{
    return m_nextToConvert < int(m_fireplaces.size())
        && (m_nextToConvert - m_nextToTake < m_fireplacesAheadLimit
            || m_measurementsAhead < m_measurementsAheadLimit);
}

void MeasurementConversionQueue::convertOne(std::unique_lock<std::mutex> &lock, StandaloneConverterData1Ziv &converter)
{
    const size_t index = size_t(m_nextToConvert++);
    m_measurementsAhead += m_measurementCounts[index];
    QByteArray room;
    if (!m_spareRoom.empty()) {
        room = std::move(m_spareRoom.back());
        m_spareRoom.pop_back();
    }
    const bool wakeWorker = m_idleWorkers > 0 && mayTakeMore();
    lock.unlock();
    if (wakeWorker)
        m_workAllowed.notify_one();
    ConvertedMeasurements converted = convertMeasurements(*m_fireplaces[index], converter, std::move(room));
    // The memory the conversion needs as it goes then comes from what was converted,
    // not on top of a whole card's measurements.
    converted.releasedRecordBytes = m_fireplaces[index]->measurements.byteSize();
    m_fireplaces[index]->measurements = MeasurementRecords();
    lock.lock();
    m_results[index] = std::move(converted);
    m_ready[index] = true;
    if (m_writerWaiting && index == size_t(m_nextToTake))
        m_nextReady.notify_one();
}

void MeasurementConversionQueue::convertInTurn()
{
    // Each worker's converter lives and dies in the worker's thread.
    StandaloneConverterData1Ziv converter;
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        ++m_idleWorkers;
        m_workAllowed.wait(lock, [this] {
            return m_stopping || m_nextToConvert >= int(m_fireplaces.size()) || mayTakeMore();
        });
        --m_idleWorkers;
        if (m_stopping || m_nextToConvert >= int(m_fireplaces.size()))
            return;
        convertOne(lock, converter);
    }
}

} // namespace Telvix
