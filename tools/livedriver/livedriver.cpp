#include "livedriver.h"

#include "connectionmodelmanager.h"
#include "datamodelconvertermanager.h"

#include <QCoreApplication>
#include <QTimer>

#include <ctime>

using Orvand::ConnectionModel;

LiveDriver::LiveDriver(Orvand::ConnectionModelManager *connections,
                       Orvand::DataModelConverterManager *converters, const Options &options,
                       QObject *parent)
    : QObject(parent)
    , m_connections(connections)
    , m_converters(converters)
    , m_options(options)
    , m_out(stdout)
    , m_err(stderr)
{
    m_out.setCodec("UTF-8");
    m_err.setCodec("UTF-8");
}

bool LiveDriver::start()
{
    const QList<ConnectionModel *> connections = m_connections->connections();
    for (ConnectionModel *connection : connections) {
        if (m_options.connectionName.isEmpty()
            || connection->name().compare(m_options.connectionName, Qt::CaseInsensitive) == 0) {
            m_connection = connection;
            break;
        }
    }
    if (!m_connection)
        return false;

    connect(m_connections, &Orvand::ConnectionModelManager::errorChanged, this,
            &LiveDriver::onErrorChanged);
    connect(m_connections, &Orvand::ConnectionModelManager::statusMessageChanged, this,
            &LiveDriver::onStatusMessageChanged);
    connect(m_converters, &Orvand::DataModelConverterManager::convertedDataChanged, this,
            &LiveDriver::onConvertedDataChanged);
    // The data model connected to this signal when it was built, so it has parsed and
    // converted an answer by the time this slot sees the same answer.
    connect(m_connections, &Orvand::ConnectionModelManager::receivedDataChanged, this,
            &LiveDriver::onAnswerHandledByModel);
    // Runs in the connection's thread as the answer is handed on: at its data set for a
    // kind that delivers data sets (the set is what the model converts), otherwise at
    // its text. The manager's relay is made again after it, so the stamp always exists
    // before the answer can reach the main thread, however late this thread gets the
    // processor back.
    const auto stampArrival = [this](const auto &answer, ConnectionModel *, const QString &,
                                     const QString &writtenData) {
        // A failed request answers nothing, and the model keeps the last answer then.
        if (writtenData != QLatin1String("DATA1") || answer.isEmpty())
            return;
        const std::lock_guard<std::mutex> lock(m_arrivalsMutex);
        m_arrivals.enqueue(m_clock.nsecsElapsed());
    };
    if (m_connection->deliversDataSets()) {
        disconnect(m_connection, &ConnectionModel::receivedDataSetChanged, m_connections,
                   &Orvand::ConnectionModelManager::receivedDataSetChanged);
        connect(m_connection, &ConnectionModel::receivedDataSetChanged, m_connection, stampArrival,
                Qt::DirectConnection);
        connect(m_connection, &ConnectionModel::receivedDataSetChanged, m_connections,
                &Orvand::ConnectionModelManager::receivedDataSetChanged);
    } else {
        disconnect(m_connection, &ConnectionModel::receivedDataChanged, m_connections,
                   &Orvand::ConnectionModelManager::receivedDataChanged);
        connect(m_connection, &ConnectionModel::receivedDataChanged, m_connection, stampArrival,
                Qt::DirectConnection);
        connect(m_connection, &ConnectionModel::receivedDataChanged, m_connections,
                &Orvand::ConnectionModelManager::receivedDataChanged);
    }
    connect(m_connections, &Orvand::ConnectionModelManager::lostChanged, this, &LiveDriver::onLostChanged);
    m_clock.start();

    if (m_options.follow) {
        QTimer::singleShot(m_options.seconds * 1000, this, &LiveDriver::stopPolling);
        m_err << "Following " << (m_options.address.isEmpty() ? m_connection->name() : m_options.address)
              << " for " << m_options.seconds << " s" << Qt::endl;
    } else {
        m_err << "Searching with " << m_connection->name() << Qt::endl;
    }
    tryToFind();
    return true;
}

void LiveDriver::tryToFind()
{
    if (m_stopped)
        return;
    // A known address is simply opened: a port that a simulator has not yet made, or
    // a device out of reach, is there once the open succeeds.
    if (m_options.follow && !m_options.address.isEmpty()) {
        m_address = m_options.address;
        Orvand::invokeQueued(m_connection, &Orvand::ConnectionModel::open, m_address);
        return;
    }
    Orvand::invokeQueued(m_connection, &Orvand::ConnectionModel::search);
}

void LiveDriver::retryOrFail(const QString &text)
{
    if (!m_options.follow) {
        fail(text);
        return;
    }
    QTimer::singleShot(retryMs, this, &LiveDriver::tryToFind);
}

void LiveDriver::reportFound(bool found)
{
    if (!m_options.follow || found == m_found)
        return;
    m_found = found;
    m_err << (found ? "found: " : "lost: ") << m_address << Qt::endl;
}

void LiveDriver::onLostChanged(bool lost, const QString &, ConnectionModel *connection, const QString &address)
{
    if (connection != m_connection || address != m_address || m_stopped)
        return;
    reportFound(!lost);
}

void LiveDriver::onErrorChanged(ConnectionModel::ErrorType error, ConnectionModel::ActionType errorAction,
                                ConnectionModel *connection, const QString &)
{
    if (connection != m_connection)
        return;
    const bool ok = error == ConnectionModel::ErrorNone;
    switch (errorAction) {
    case ConnectionModel::ActionSearch:
        ok ? openFoundDevice() : retryOrFail(Orvand::errorTypeText(error));
        break;
    case ConnectionModel::ActionOpen:
        if (m_stopped)
            break;
        if (!ok) {
            retryOrFail(Orvand::errorTypeText(error));
            break;
        }
        reportFound(true);
        m_polling = true;
        m_connections->startRepeatedWrite(m_connection, m_address, QStringLiteral("DATA1"),
                                          m_options.intervalMs);
        if (m_options.follow)
            break;
        m_err << "Opened " << m_address << ", polling for " << m_options.seconds << " s" << Qt::endl;
        QTimer::singleShot(m_options.seconds * 1000, this, &LiveDriver::stopPolling);
        break;
    case ConnectionModel::ActionWrite:
        // A lost device's failing requests are its loss, reported once.
        if (!ok && !(m_options.follow && !m_found))
            m_err << "Write failed: " << Orvand::errorTypeText(error) << Qt::endl;
        break;
    case ConnectionModel::ActionClose:
        if (m_stopped) {
            printSummary();
            emit finished();
        }
        break;
    default:
        break;
    }
}

void LiveDriver::onStatusMessageChanged(const QString &message, ConnectionModel *connection)
{
    // Waiting for a device that is not there yet repeats why every try failed.
    if (connection == m_connection && !(m_options.follow && !m_found && !m_connection->isLost()))
        m_err << message << Qt::endl;
}

void LiveDriver::openFoundDevice()
{
    const Orvand::SearchResultList found = m_connection->searchResultList();
    m_address = m_options.address;
    if (m_address.isEmpty() && !found.isEmpty())
        m_address = found.first().address;
    if (m_address.isEmpty()) {
        retryOrFail(QStringLiteral("No device found"));
        return;
    }
    Orvand::invokeQueued(m_connection, &Orvand::ConnectionModel::open, m_address);
}

void LiveDriver::onConvertedDataChanged(const QString &convertedData)
{
    // A clearing after a close converts too; only an answer's own conversion is printed.
    m_lastConversion = convertedData;
    m_lastConversionAt = m_clock.nsecsElapsed();
}

void LiveDriver::onAnswerHandledByModel(const QString &answer, ConnectionModel *connection, const QString &,
                                        const QString &writtenData)
{
    if (connection != m_connection || writtenData != QLatin1String("DATA1"))
        return;
    if (answer.isEmpty() && !m_connection->deliversDataSets())
        return;
    qint64 arrivedAt = -1;
    {
        const std::lock_guard<std::mutex> lock(m_arrivalsMutex);
        if (!m_arrivals.isEmpty())
            arrivedAt = m_arrivals.dequeue();
    }
    // A kind that delivers data sets announces none for a failed read; its text (for
    // display) comes all the same.
    if (arrivedAt < 0 && m_connection->deliversDataSets())
        return;
    if (arrivedAt < 0 || m_lastConversionAt < arrivedAt) {
        m_err << "Answer without its conversion" << Qt::endl;
        m_exitCode = 1;
        return;
    }
    const qint64 latency = m_lastConversionAt - arrivedAt;
    ++m_answers;
    m_latencySumNs += latency;
    m_latencyMaxNs = qMax(m_latencyMaxNs, latency);
    if (m_options.quiet)
        return;
    m_out << m_lastConversion << Qt::endl;
    m_err << QStringLiteral("Answer %1: arrival to conversion %2 ms")
                 .arg(m_answers)
                 .arg(double(latency) / 1e6, 0, 'f', 3)
          << Qt::endl;
}

void LiveDriver::stopPolling()
{
    m_stopped = true;
    m_polling = false;
    m_connections->stopRepeatedWrite();
    // A close of a device never opened ends at once (not open); it ends the run all the same.
    Orvand::invokeQueued(m_connection, &Orvand::ConnectionModel::close, m_address);
}

void LiveDriver::fail(const QString &text)
{
    m_err << "Failed: " << text << Qt::endl;
    m_exitCode = 1;
    emit finished();
}

void LiveDriver::printSummary()
{
    if (m_answers == 0) {
        m_err << "No answer converted" << Qt::endl;
        m_exitCode = 1;
        return;
    }
    int unconverted = 0;
    {
        const std::lock_guard<std::mutex> lock(m_arrivalsMutex);
        unconverted = m_arrivals.size();
    }
    const double cpuSeconds = double(std::clock()) / CLOCKS_PER_SEC;
    m_err << "Answers converted: " << m_answers << ", left unconverted: " << unconverted
          << QStringLiteral(", arrival to conversion: mean %1 ms, max %2 ms, CPU %3 s")
                 .arg(double(m_latencySumNs) / m_answers / 1e6, 0, 'f', 3)
                 .arg(double(m_latencyMaxNs) / 1e6, 0, 'f', 3)
                 .arg(cpuSeconds, 0, 'f', 2)
          << Qt::endl;
}
