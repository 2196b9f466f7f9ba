#pragma once

#include "connectionmodel.h"

#include <QElapsedTimer>
#include <QObject>
#include <QQueue>
#include <QString>
#include <QTextStream>

#include <mutex>

namespace Orvand {
class ConnectionModelManager;
class DataModelConverterManager;
}

// Runs the live-data chain without windows: search, open, poll for a while, close.
// Every converted answer goes to standard output, progress and a timing summary to
// standard error. Following, it waits for the device to appear (searching again, or
// opening the given address again, until it is there), and reports on standard error
// each time it is found or lost; the connection reopens a lost device by itself.
class LiveDriver : public QObject
{
    Q_OBJECT

public:
    struct Options
    {
        QString connectionName; // empty: the first connection
        QString address;        // empty: the first device found
        int seconds = 10;
        int intervalMs = 500;
        bool quiet = false;
        bool follow = false;
    };

    // Pause between two tries to find the device while following.
    static constexpr int retryMs = 500;

    LiveDriver(Orvand::ConnectionModelManager *connections,
               Orvand::DataModelConverterManager *converters, const Options &options,
               QObject *parent = nullptr);

    // False when no connection carries the chosen name.
    bool start();
    int exitCode() const { return m_exitCode; }

Q_SIGNALS:
    void finished();

private:
    void onErrorChanged(Orvand::ConnectionModel::ErrorType error,
                        Orvand::ConnectionModel::ActionType errorAction,
                        Orvand::ConnectionModel *connection, const QString &address);
    void onStatusMessageChanged(const QString &message, Orvand::ConnectionModel *connection);
    void onConvertedDataChanged(const QString &convertedData);
    void onAnswerHandledByModel(const QString &receivedData, Orvand::ConnectionModel *connection,
                                const QString &address, const QString &writtenData);
    void openFoundDevice();
    void onLostChanged(bool lost, const QString &reason, Orvand::ConnectionModel *connection,
                       const QString &address);
    // Following: tries again to find the device, or gives up when not following.
    void retryOrFail(const QString &text);
    void tryToFind();
    void reportFound(bool found);
    void stopPolling();
    void fail(const QString &text);
    void printSummary();

    Orvand::ConnectionModelManager *m_connections;
    Orvand::DataModelConverterManager *m_converters;
    Options m_options;
    Orvand::ConnectionModel *m_connection = nullptr;
    QString m_address;
    bool m_polling = false;
    bool m_found = false;
    bool m_stopped = false;
    int m_exitCode = 0;
    QTextStream m_out;
    QTextStream m_err;

    // Arrival of every answer in the connection's thread, oldest first; each answer's
    // conversion takes its own stamp, so none is overwritten by a later answer. A
    // standard mutex, because ThreadSanitizer cannot see the ordering QMutex gives.
    QElapsedTimer m_clock;
    std::mutex m_arrivalsMutex;
    QQueue<qint64> m_arrivals;
    // The newest conversion and when it ended, until the answer it belongs to is known.
    QString m_lastConversion;
    qint64 m_lastConversionAt = -1;
    int m_answers = 0;
    qint64 m_latencySumNs = 0;
    qint64 m_latencyMaxNs = 0;
};
