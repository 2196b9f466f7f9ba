#pragma once

#include "connectionmodel.h"

#include <QSerialPort>

namespace Orvand {

// Instruments behind a serial port: cable ports and Bluetooth serial links that the
// system presents as serial ports. The first answer after an open names the
// instrument in the port's search result.
class ConnectionSerial : public ConnectionModel
{
    Q_OBJECT

public:
    // How long one wait for more answer bytes may take; collectReply() allows
    // replyTries of them.
    static constexpr int replyWaitMs = 250;
    static constexpr int requestWrittenWaitMs = 500;

    explicit ConnectionSerial(QObject *parent = nullptr);
    ~ConnectionSerial() override;

    // One search result per port, named by the port's description or, without one, by
    // the port name. The Windows driver of Bluetooth serial links misspells its German
    // description; the result shows it corrected.
    static SearchResult searchResultForPort(const QString &description, const QString &portName);
    // Ports the system does not list but the search offers as well: the existing paths
    // of TELVIX_SERIAL_PORTS (separated by ':'), for example a simulated instrument's
    // pseudo-terminal.
    static QStringList extraPorts();

    // The instrument's model and serial number in an answer of the given generation;
    // an empty text where the answer does not say.
    struct Identity
    {
        QString name;
        QString serialNumber;
    };
    static Identity identify(const QByteArray &answer, Telvix::Data1Dialect dialect);

protected:
    ErrorType doReset() override;
    ErrorType doSearch(SearchResultList &results) override;
    ErrorType doOpen(const QString &address) override;
    ErrorType doClose() override;
    ErrorType doWrite(const QString &dataToWrite, QByteArray &received) override;
    // Listing the ports is what a search does; it takes no time.
    ErrorType doListDevices(SearchResultList &results) override;

private:
    void closePort();
    // Why the port did not open, and where it helps, what to do about it.
    QString openFailureText(const QString &address) const;
    Arrival waitForPiece(QByteArray &buffer);
    // The port vanished under the open device (a pulled USB-serial cable, a pseudo-
    // terminal whose other end closed): Qt reports a removed device, or a port that
    // signals data but yields none.
    bool isPortGone() const;
    void dropVanishedPort();
    void onPortErrorOccurred();
    void renameOpenDevice(const Identity &identity);

    bool m_identifyPending = true;
    QSerialPort m_port; // a child, so that it follows the connection into its thread
};

} // namespace Orvand
