#include "livedriver.h"

#include "connectionmodelmanager.h"
#include "datamodelconvertermanager.h"

#include <QCoreApplication>
#include <QTimer>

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
    // Runs in the connection's thread at the moment the answer is handed on.
    connect(m_connection, &ConnectionModel::receivedDataChanged, m_connection,
            [this](const QString &, ConnectionModel *, const QString &, const QString &writtenData) {
                if (writtenData == QLatin1String("DATA1"))
                    m_deliveredAt.store(m_clock.nsecsElapsed());
            },
            Qt::DirectConnection);
    m_clock.start();

    m_err << "Searching with " << m_connection->name() << Qt::endl;
    QMetaObject::invokeMethod(m_connection, "search", Qt::QueuedConnection);
    return true;
}

void LiveDriver::onErrorChanged(ConnectionModel::ErrorType error, ConnectionModel::ActionType errorAction,
                                ConnectionModel *connection, const QString &)
{
    if (connection != m_connection)
        return;
    const bool ok = error == ConnectionModel::ErrorNone;
    switch (errorAction) {
    case ConnectionModel::ActionSearch:
        ok ? openFoundDevice() : fail(Orvand::errorTypeText(error));
        break;
    case ConnectionModel::ActionOpen:
        if (!ok) {
            fail(Orvand::errorTypeText(error));
            break;
        }
        m_err << "Opened " << m_address << ", polling for " << m_options.seconds << " s" << Qt::endl;
        m_polling = true;
        m_connections->startRepeatedWrite(m_connection, m_address, QStringLiteral("DATA1"),
                                          m_options.intervalMs);
        QTimer::singleShot(m_options.seconds * 1000, this, &LiveDriver::stopPolling);
        break;
    case ConnectionModel::ActionWrite:
        if (!ok)
            m_err << "Write failed: " << Orvand::errorTypeText(error) << Qt::endl;
        break;
    case ConnectionModel::ActionClose:
        if (!m_polling) {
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
    if (connection == m_connection)
        m_err << message << Qt::endl;
}

void LiveDriver::openFoundDevice()
{
    const Orvand::SearchResultList found = m_connection->searchResultList();
    m_address = m_options.address;
    if (m_address.isEmpty() && !found.isEmpty())
        m_address = found.first().address;
    if (m_address.isEmpty()) {
        fail(QStringLiteral("No device found"));
        return;
    }
    QMetaObject::invokeMethod(m_connection, "open", Qt::QueuedConnection, Q_ARG(QString, m_address));
}

void LiveDriver::onConvertedDataChanged(const QString &convertedData)
{
    const qint64 deliveredAt = m_deliveredAt.exchange(-1);
    if (deliveredAt < 0)
        return; // a clearing, not an answer
    const qint64 latency = m_clock.nsecsElapsed() - deliveredAt;
    ++m_answers;
    m_latencySumNs += latency;
    m_latencyMaxNs = qMax(m_latencyMaxNs, latency);
    if (!m_options.quiet)
        m_out << convertedData << Qt::endl;
}

void LiveDriver::stopPolling()
{
    m_polling = false;
    m_connections->stopRepeatedWrite();
    QMetaObject::invokeMethod(m_connection, "close", Qt::QueuedConnection, Q_ARG(QString, m_address));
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
    m_err << "Answers converted: " << m_answers
          << QStringLiteral(", delivery to conversion: mean %1 ms, max %2 ms")
                 .arg(double(m_latencySumNs) / m_answers / 1e6, 0, 'f', 3)
                 .arg(double(m_latencyMaxNs) / 1e6, 0, 'f', 3)
          << Qt::endl;
}
