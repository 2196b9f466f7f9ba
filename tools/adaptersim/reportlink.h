#pragma once

#include <QByteArray>
#include <QObject>
#include <QSocketNotifier>
#include <QString>
#include <QTextStream>
#include <QTimer>

#include <memory>

// The adapter's USB side, played on a Unix-domain sequenced-packet socket: one
// datagram per report (hidreportformat.h). It takes the computer's start, stop, data and
// acknowledgement reports, and sends the radio module's bytes in numbered input
// reports, one at a time, repeating a report until it is acknowledged.
class ReportLink : public QObject
{
    Q_OBJECT

public:
    struct Options
    {
        QString productString = QStringLiteral("Simulated radio adapter");
        int resendMs = 400;    // an unacknowledged report goes out again after this
        int loseEvery = 0;     // every n-th input report gets lost on the way; 0: none
        int repeatEvery = 0;   // every n-th input report arrives twice; 0: none
        int unplugAfter = 0;   // pull the plug after this many input reports; 0: never
        bool quiet = false;
    };

    explicit ReportLink(const Options &options, QObject *parent = nullptr);
    ~ReportLink() override;

    // Listens on path; false with errorString() when that is not possible.
    bool listen(const QString &path);
    QString errorString() const { return m_errorString; }

    // Queues bytes of the radio module for the computer.
    void send(const QByteArray &bytes);

Q_SIGNALS:
    // Bytes of a data report, for the radio module.
    void received(const QByteArray &bytes);
    // The adapter is gone: its socket is closed and removed.
    void unplugged();

private:
    void onConnectionWaiting();
    void onReportWaiting();
    void handleReport(const QByteArray &report);
    void acknowledge(const QByteArray &report);
    void sendNextReport();
    void deliver(const QByteArray &report);
    void dropClient();
    void unplug();
    void log(const QString &text);

    Options m_options;
    QString m_path;
    QString m_errorString;
    int m_listener = -1;
    int m_client = -1;
    std::unique_ptr<QSocketNotifier> m_listenerNotifier;
    std::unique_ptr<QSocketNotifier> m_clientNotifier;
    bool m_started = false;
    QByteArray m_pending;   // bytes not yet in a report
    QByteArray m_inFlight;  // the report waiting for its acknowledgement
    int m_nextSequence = 1;
    int m_deliveries = 0;
    QTimer m_resendTimer;
    QTextStream m_log;
};
