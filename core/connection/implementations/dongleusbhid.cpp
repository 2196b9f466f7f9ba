/*
 * Puts an object with status messages in front of the process-wide HID_ functions. A successful
 * open starts a polling thread behind them that gathers the received bytes, so read() only
 * collects what has already arrived and does not wait for the adapter.
 */
#include "dongleusbhid.h"

#include "hidaccess.h"
#include "hidreportformat.h"

namespace Orvand {

DongleUsbHid::DongleUsbHid(QObject *parent)
    : QObject(parent)
{
}

DongleUsbHid::~DongleUsbHid()
{
    // Also stops the polling thread, which would otherwise run on after this object is gone.
    if (m_opened)
        close();
}

bool DongleUsbHid::open()
{
    if (m_opened) {
        setStatusMessage(tr("Dongle already open"));
        return true;
    }
    // The argument 1 selects run mode: the connect then sends the run mode request before polling
    // starts.
    m_opened = HID_Connect_Dongle(1) != 0;
    setStatusMessage(m_opened ? tr("Opened dongle") : tr("Can't open dongle"));
    return m_opened;
}

bool DongleUsbHid::close()
{
    if (m_opened) {
        HID_Disconnect_Dongle();
        m_opened = false;
        setStatusMessage(tr("Closed dongle"));
    } else {
        setStatusMessage(tr("Dongle not open"));
    }
    return true;
}

bool DongleUsbHid::reset(int mode)
{
    setStatusMessage(tr("Resetting dongle"));
    HID_Reset_Dongle(mode);
    return false;
}

QByteArray DongleUsbHid::read()
{
    if (!m_opened) {
        setStatusMessage(tr("Can't read from dongle, dongle not open"));
        return QByteArray();
    }
    // HID_Get_Buffer() is given no size and may deliver a full ring, so the array starts at that
    // size and is then cut to the count returned, 0 when nothing came.
    QByteArray received(HID_RECEIVE_BUFFER_SIZE, '\0');
    received.resize(HID_Get_Buffer(received.data()));
    return received;
}

bool DongleUsbHid::write(const QByteArray &data)
{
    if (!m_opened) {
        setStatusMessage(tr("Can't write to dongle, dongle not open"));
        return false;
    }
    HID_Write_Buffer(data.constData(), data.size());
    return true;
}

QString DongleUsbHid::name() const
{
    return tr("Orvand USB-HID-Dongle");
}

bool DongleUsbHid::isOpen() const
{
    return m_opened;
}

bool DongleUsbHid::isPresent()
{
    if (!m_opened)
        return false;
    // A write fails only when the device has gone; a full adapter merely times out.
    unsigned char report[HidReportFormat::reportSize] = {};
    return HID_Write(report, HidReportFormat::reportSize, nullptr) != 0;
}

void DongleUsbHid::setStatusMessage(const QString &statusMessage)
{
    emit statusMessageChanged(statusMessage);
}

} // namespace Orvand
