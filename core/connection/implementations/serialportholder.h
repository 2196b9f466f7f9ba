#pragma once

#include <QString>

#include <optional>

namespace Orvand {

// The process that holds a serial port open, as its lock file tells. Qt's serial port
// and the usual terminal programs leave one in the system's lock folder (named
// LCK..<port>) for as long as they have the port.
struct SerialPortHolder
{
    qint64 processId = 0;
    QString program; // empty where neither the lock file nor the system names it
};

// The device file behind a port name, as the serial port resolves it ("ttyUSB0" is
// /dev/ttyUSB0, a path stays as it is).
QString serialPortDevice(const QString &portName);

// Nothing when no running process holds a lock on the port.
std::optional<SerialPortHolder> serialPortHolder(const QString &portName);

// Whether this user may not read and write the port's device file; other reasons for a
// failed open (a missing or busy device) are not meant.
bool serialPortForbidden(const QString &portName);

} // namespace Orvand
