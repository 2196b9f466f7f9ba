#include "connectionserial.h"

#include "receivedtext.h"
#include "serialportholder.h"

#include <QFileInfo>
#include <QSerialPortInfo>
#include <QSet>

namespace Orvand {

namespace {

struct IdentityKeys
{
    QString separator;
    QString name;
    QString serialNumber;
};

IdentityKeys identityKeys(Telvix::Data1Dialect dialect)
{
    switch (dialect) {
    case Telvix::Data1Dialect::LegacyLf:
        return {QStringLiteral("\n"), QStringLiteral("80;"), QStringLiteral("3;")};
    case Telvix::Data1Dialect::LegacyCrLf:
        return {QStringLiteral("\r\n"), QStringLiteral("80;"), QStringLiteral("244;")};
    default:
        return {QStringLiteral("\r\n"), QStringLiteral("241;"), QStringLiteral("248;")};
    }
}

// The value of the first line that starts with key. Matching only at line starts keeps
// a short key such as "3;" from picking the value of "243;".
QString lineValue(const QString &text, const QString &key, const QString &separator)
{
    for (int at = text.indexOf(key); at >= 0; at = text.indexOf(key, at + 1)) {
        if (at != 0 && !text.midRef(0, at).endsWith(separator))
            continue;
        const int valueStart = at + key.size();
        const int end = text.indexOf(separator, valueStart);
        return end < 0 ? QString() : text.mid(valueStart, end - valueStart);
    }
    return QString();
}

} // namespace

ConnectionSerial::ConnectionSerial(QObject *parent)
    : ConnectionModel(parent)
    , m_port(this)
{
    setName(tr("Serial Port"));
    // Queued: the port reports from inside its own calls, where it must not be closed.
    connect(&m_port, &QSerialPort::errorOccurred, this, &ConnectionSerial::onPortErrorOccurred,
            Qt::QueuedConnection);
}

ConnectionSerial::~ConnectionSerial()
{
    if (isOpen())
        close(openAddress());
}

SearchResult ConnectionSerial::searchResultForPort(const QString &description, const QString &portName)
{
    SearchResult result;
    // Without a description (common on Linux, always for a pseudo-terminal) the port's
    // name is the only thing to show.
    result.name = description.isEmpty() ? portName : description;
    if (description == QStringLiteral("Standardmäßgige Seriell-über-Bluetooth-Verbindung"))
        result.name = QStringLiteral("Standardmäßige Seriell-über-Bluetooth-Verbindung");
    result.serialNumber = portName;
    result.address = portName;
    return result;
}

ConnectionSerial::Identity ConnectionSerial::identify(const QByteArray &answer,
                                                     Telvix::Data1Dialect dialect)
{
    // UTF-8 on purpose: the device list names the instrument as the identification reads
    // it, while the data path decodes the same answer as ISO 8859-1.
    const QString text = Telvix::utf8UpToNul(answer);
    const IdentityKeys keys = identityKeys(dialect);
    return {lineValue(text, keys.name, keys.separator),
            lineValue(text, keys.serialNumber, keys.separator)};
}

ConnectionModel::ErrorType ConnectionSerial::doReset()
{
    closePort();
    return ErrorNone;
}

ConnectionModel::ErrorType ConnectionSerial::doSearch(SearchResultList &results)
{
    const QList<QSerialPortInfo> ports = QSerialPortInfo::availablePorts();
    QSet<QString> listed;
    for (const QSerialPortInfo &port : ports) {
        results.append(searchResultForPort(port.description(), port.portName()));
        listed.insert(port.systemLocation());
    }
    for (const QString &path : extraPorts()) {
        if (!listed.contains(path))
            results.append(searchResultForPort(path, path));
        listed.insert(path);
    }
    return ErrorNone;
}

ConnectionModel::ErrorType ConnectionSerial::doListDevices(SearchResultList &results)
{
    return doSearch(results);
}

QStringList ConnectionSerial::extraPorts()
{
    const QStringList paths = QString::fromLocal8Bit(qgetenv("TELVIX_SERIAL_PORTS"))
                                  .split(QLatin1Char(':'), Qt::SkipEmptyParts);
    QStringList present;
    for (const QString &path : paths) {
        // A port that went away since the variable was set is not offered.
        if (QFileInfo::exists(path))
            present.append(path);
    }
    return present;
}

ConnectionModel::ErrorType ConnectionSerial::doOpen(const QString &address)
{
    closePort();
    m_port.setPortName(address);
    m_port.setBaudRate(QSerialPort::Baud115200, QSerialPort::AllDirections);
    m_port.setDataBits(QSerialPort::Data8);
    m_port.setParity(QSerialPort::NoParity);
    m_port.setStopBits(QSerialPort::OneStop);
    m_port.setFlowControl(QSerialPort::NoFlowControl);
    if (!m_port.open(QIODevice::ReadWrite)) {
        // The error says only that access failed; the message tells what to do about it.
        setStatusMessage(openFailureText(address), address);
        return ErrorDeviceAccess;
    }
    m_identifyPending = true;
    return ErrorNone;
}

QString ConnectionSerial::openFailureText(const QString &address) const
{
    // Qt reports a port that another program has locked as a permission error too; group
    // rights would not help there.
    if (m_port.error() == QSerialPort::PermissionError) {
        if (const std::optional<SerialPortHolder> holder = serialPortHolder(address)) {
            const QString text = tr("The serial port %1 is in use by another program").arg(address);
            if (holder->program.isEmpty())
                return text + tr(" (process %1)").arg(holder->processId);
            return text + tr(" (%1, process %2)").arg(holder->program).arg(holder->processId);
        }
        if (serialPortForbidden(address)) {
            return tr("The serial port %1 cannot be opened: %2. Only members of the group dialout may "
                      "open serial ports")
                .arg(address, m_port.errorString());
        }
    }
    return tr("The serial port %1 cannot be opened: %2").arg(address, m_port.errorString());
}

ConnectionModel::ErrorType ConnectionSerial::doClose()
{
    closePort();
    return ErrorNone;
}

ConnectionModel::ErrorType ConnectionSerial::doWrite(const QString &dataToWrite, QByteArray &received)
{
    received.clear();
    // A port that vanished stays closed until the device is reopened; until then every
    // request fails at once.
    if (!m_port.isOpen())
        return ErrorDeviceAccess;
    m_port.clearError();
    // Whatever a previous, abandoned answer left behind must not join this one.
    m_port.clear(QSerialPort::AllDirections);
    m_port.write(dataToWrite.toLatin1());
    m_port.waitForBytesWritten(requestWrittenWaitMs);

    const ErrorType result = isPortGone()
        ? ErrorDeviceAccess
        : collectReply([this](QByteArray &buffer) { return waitForPiece(buffer); }, dataToWrite, received);
    if (result != ErrorNone && isPortGone()) {
        dropVanishedPort();
        return ErrorDeviceAccess;
    }
    // A request that never left would keep the port's write notifier firing in the
    // connection's event loop.
    if (m_port.bytesToWrite() > 0)
        m_port.clear(QSerialPort::Output);
    if (result == ErrorNone && m_identifyPending) {
        renameOpenDevice(identify(received, dataDialect(received, dataToWrite)));
        m_identifyPending = false;
    }
    return result;
}

ConnectionModel::Arrival ConnectionSerial::waitForPiece(QByteArray &buffer)
{
    // Bytes read while the request was being written are already waiting.
    if (m_port.bytesAvailable() == 0 && !m_port.waitForReadyRead(replyWaitMs))
        return isPortGone() ? Arrival::Gone : Arrival::Nothing;
    buffer += m_port.readAll();
    return Arrival::Bytes;
}

bool ConnectionSerial::isPortGone() const
{
    // A hung-up line stays readable but every read yields nothing (a read error) and
    // every write fails (Qt's resource error, its name for a removed device).
    const QSerialPort::SerialPortError error = m_port.error();
    return error == QSerialPort::ResourceError || error == QSerialPort::ReadError;
}

void ConnectionSerial::onPortErrorOccurred()
{
    // Between two requests only the port's notifiers run; on a hung-up line they would
    // fire without pause until the next request. What happens during a request is dealt
    // with there.
    if (m_port.isOpen() && isPortGone())
        dropVanishedPort();
}

void ConnectionSerial::dropVanishedPort()
{
    // An open port on a hung-up line keeps its notifiers firing: close it.
    closePort();
    setLostReason(tr("the serial port is gone"));
}

void ConnectionSerial::renameOpenDevice(const Identity &identity)
{
    SearchResultList list = searchResultList();
    const QString address = openAddress();
    for (SearchResult &result : list) {
        if (result.address != address)
            continue;
        if (!identity.name.isEmpty())
            result.name = identity.name;
        if (!identity.serialNumber.isEmpty())
            result.serialNumber = identity.serialNumber;
    }
    setSearchResultList(list);
}

void ConnectionSerial::closePort()
{
    if (!m_port.isOpen())
        return;
    m_port.clear(QSerialPort::AllDirections);
    m_port.close();
}

} // namespace Orvand
