#pragma once

#include "connectionmodel.h"
#include "dongleusbhid.h"

#include <QByteArray>

#include <atomic>

namespace Orvand {

// Bluetooth Smart instruments behind the USB radio adapter. The adapter's radio module
// takes AT commands: it discovers devices, connects to one and then passes the
// instrument's byte stream through until the escape CR "+++" CR brings it back to
// command mode. Every exchange writes its commands and then polls the adapter's
// receive buffer at a fixed pace; the hooks block the connection's thread meanwhile.
class ConnectionBluetoothSmart : public ConnectionModel
{
    Q_OBJECT

public:
    // Poll limits of the exchanges; one poll waits pollIntervalMs and then reads.
    static constexpr int defaultPollIntervalMs = 250;
    static constexpr int searchPolls = 60;
    static constexpr int openPolls = 40;
    static constexpr int writePolls = 20;
    static constexpr int commandModePolls = 20;
    // Pause between the single writes of the escape and of the disconnect commands.
    static constexpr int commandPauseMs = 100;

    explicit ConnectionBluetoothSmart(QObject *parent = nullptr);
    ~ConnectionBluetoothSmart() override;

    // The devices of a discovery answer: one per distinct line with "DISCOVERY,6".
    static SearchResultList parseDiscovery(const QByteArray &answer);
    // The module has connected in serial data mode. A "CONNECT" at the very start is
    // left over from before the request and does not count.
    static bool isConnected(const QByteArray &answer);

    // The adapter was plugged in or pulled out while no device was open: a plugged-in
    // adapter is brought to command mode and searched with, as Reset and Search would;
    // without the adapter no device of it can be reached, so none is offered. An open
    // device's adapter is looked after by the device's loss and return.
    Q_INVOKABLE void onAdapterAttachedChanged(bool attached);

    // Shortens the polling pace for tests of the time limits; the limits stay counted
    // in polls.
    void setPollInterval(int milliseconds);

protected:
    ErrorType doReset() override;
    ErrorType doSearch(SearchResultList &results) override;
    ErrorType doOpen(const QString &address) override;
    ErrorType doClose() override;
    ErrorType doWrite(const QString &dataToWrite, QByteArray &received) override;
    // A replugged adapter is connected again, brought to command mode and asked for the
    // device.
    ErrorType reopen(const QString &address) override;

private Q_SLOTS:
    void onDongleStatusMessageChanged(const QString &statusMessage);

private:
    bool ensureDongle();
    void poll();
    void writeCommand(const QByteArray &command, int pauseMs = 0);
    ErrorType enterCommandMode();

    DongleUsbHid m_dongle; // a child, so that it follows the connection into its thread
    QByteArray m_responseBuffer;
    std::atomic<int> m_pollIntervalMs{defaultPollIntervalMs};
};

} // namespace Orvand
