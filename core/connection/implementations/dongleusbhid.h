#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

namespace Orvand {

// The USB radio adapter as the Bluetooth Smart connection sees it: open, close, read
// and write its byte stream, each step reported as a status message. The adapter's
// state is process-wide, so one object at a time should use it.
class DongleUsbHid : public QObject
{
    Q_OBJECT

public:
    explicit DongleUsbHid(QObject *parent = nullptr);
    ~DongleUsbHid() override;

    bool open();
    bool close();
    // Not used by the program; kept for trying the adapter's reset modes.
    bool reset(int mode);
    // Everything received since the last read, at most HID_RECEIVE_BUFFER_SIZE bytes.
    QByteArray read();
    bool write(const QByteArray &data);
    QString name() const;
    bool isOpen() const;
    // Whether the open adapter still takes reports; false once it is unplugged. Sends an
    // empty data report, which the radio module never sees.
    bool isPresent();

Q_SIGNALS:
    void statusMessageChanged(const QString &statusMessage);

private:
    void setStatusMessage(const QString &statusMessage);

    bool m_opened = false;
};

} // namespace Orvand
