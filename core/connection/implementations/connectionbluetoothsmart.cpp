/*
 * Drives the radio adapter with AT commands and reads its answers by polling. An exchange clears
 * m_responseBuffer, writes its commands and then calls poll() until a marker word appears in the
 * buffer, the poll limit is reached or an interruption is requested. doSearch() and doOpen() need
 * the module in command mode, which enterCommandMode() establishes for doReset(), doClose() and
 * reopen(). doWrite() instead exchanges raw bytes with the connected instrument and leaves the end
 * of the reply to collectReply().
 */
#include "connectionbluetoothsmart.h"

#include <QSet>
#include <QThread>

namespace Orvand {

namespace {

const QByteArray attention("AT\r");
const QByteArray discover("ATDILE\r");
const QByteArray dropConnection("ATDC\r");
const QByteArray hangUp("ATDH\r");
const QByteArray carriageReturn("\r");
const QByteArray escapeCharacter("+");

// A discovery line's name field: hexadecimal digits, two per byte; the first two bytes
// are the advertisement's length and type, the name follows.
QString decodeName(const QString &hexField)
{
    QByteArray bytes;
    // Starts at digit 4, past the two leading bytes: "0409414243" gives "ABC". A pair that is not
    // hexadecimal becomes a zero byte, since toUInt() returns 0 on failure.
    for (int i = 4; i < hexField.size(); i += 2)
        bytes += char(hexField.midRef(i, 2).toUInt(nullptr, 16));
    return QString::fromUtf8(bytes);
}

} // namespace

ConnectionBluetoothSmart::ConnectionBluetoothSmart(QObject *parent)
    : ConnectionModel(parent)
    , m_dongle(this)
{
    setName(tr("Bluetooth Smart (%1)").arg(m_dongle.name()));
    connect(&m_dongle, &DongleUsbHid::statusMessageChanged, this,
            &ConnectionBluetoothSmart::onDongleStatusMessageChanged);
}

ConnectionBluetoothSmart::~ConnectionBluetoothSmart()
{
    // Closing has to happen here: once the base destructor runs, this class's hooks and m_dongle
    // no longer exist.
    if (isOpen())
        close(openAddress());
    if (m_dongle.isOpen())
        m_dongle.close();
}

SearchResultList ConnectionBluetoothSmart::parseDiscovery(const QByteArray &answer)
{
    SearchResultList results;
    QSet<QString> seen;
    const QStringList lines = QString::fromUtf8(answer).split(QStringLiteral("\r\n"));
    for (const QString &line : lines) {
        // The whole line is compared, so one address can still give two results when another field
        // differs.
        if (seen.contains(line))
            continue;
        seen.insert(line);
        const QStringList fields = line.split(QLatin1Char(','));
        if (!line.contains(QLatin1String("DISCOVERY,6")) || fields.size() < 7)
            continue;
        const QString name = decodeName(fields.at(6));
        SearchResult result;
        // "ABC_123_X" gives the name "ABC" and the serial number "123"; what follows the second
        // underscore is dropped. A name without an underscore is kept whole and gets a placeholder
        // as its serial number.
        const int separator = name.indexOf(QLatin1Char('_'));
        if (separator >= 0) {
            result.name = name.left(separator);
            result.serialNumber = name.mid(separator + 1).section(QLatin1Char('_'), 0, 0);
        } else {
            result.name = name;
            result.serialNumber = QStringLiteral("-----");
        }
        result.address = fields.at(2);
        result.extra = fields.at(4);
        results.append(result);
    }
    return results;
}

bool ConnectionBluetoothSmart::isConnected(const QByteArray &answer)
{
    // lastIndexOf() gives -1 when the word is missing and 0 when its only occurrence opens the
    // answer, so "> 0" rules out both.
    return answer.contains("BRSP") && answer.lastIndexOf("CONNECT") > 0;
}

void ConnectionBluetoothSmart::setPollInterval(int milliseconds)
{
    // The value is atomic, so it may be set from another thread while the connection's thread
    // polls; the next wait uses it.
    m_pollIntervalMs = milliseconds;
}

void ConnectionBluetoothSmart::onAdapterAttachedChanged(bool attached)
{
    if (isOpen() || currentAction() != ActionNone)
        return;
    if (attached) {
        if (reset())
            search();
        return;
    }
    m_dongle.close();
    mergeSearchResults(SearchResultList());
}

void ConnectionBluetoothSmart::onDongleStatusMessageChanged(const QString &statusMessage)
{
    setStatusMessage(statusMessage, QString());
}

// ---- hooks -----------------------------------------------------------------

ConnectionModel::ErrorType ConnectionBluetoothSmart::doReset()
{
    m_dongle.close();
    m_dongle.open();
    if (!m_dongle.isOpen())
        return ErrorDongleAccess;
    return enterCommandMode();
}

ConnectionModel::ErrorType ConnectionBluetoothSmart::doSearch(SearchResultList &results)
{
    m_responseBuffer.clear();
    if (!ensureDongle())
        return ErrorDongleAccess;
    writeCommand(attention);
    writeCommand(discover);
    // At the default pace 60 polls of 250 ms allow 15 s. Running out of polls is reported with the
    // same error as an "ERROR" answer.
    for (int i = 0; i < searchPolls && !isInterruptionRequested(); ++i) {
        poll();
        // An "ERROR" beside "DONE" belongs to something else; the discovery finished.
        if (m_responseBuffer.contains("DONE")) {
            results = parseDiscovery(m_responseBuffer);
            return ErrorNone;
        }
        if (m_responseBuffer.contains("ERROR"))
            return ErrorDongleAccess;
    }
    return isInterruptionRequested() ? ErrorInterrupted : ErrorDongleAccess;
}

ConnectionModel::ErrorType ConnectionBluetoothSmart::doOpen(const QString &address)
{
    m_responseBuffer.clear();
    if (!ensureDongle())
        return ErrorDongleAccess;
    writeCommand(attention);
    writeCommand("ATDMLE," + address.toLatin1() + ",1\r");
    // 40 polls allow 10 s at the default pace, plus the time each read takes.
    for (int i = 0; i < openPolls && !isInterruptionRequested(); ++i) {
        poll();
        if (isConnected(m_responseBuffer))
            return ErrorNone;
    }
    // A connection that comes up late must not stay in data mode behind our back.
    doClose();
    // The result of doClose() is dropped on purpose: the caller is told why the open failed, not
    // how the cleanup went.
    return isInterruptionRequested() ? ErrorInterrupted : ErrorDeviceAccess;
}

ConnectionModel::ErrorType ConnectionBluetoothSmart::doClose()
{
    // An unplugged adapter, closed when it was noticed, holds no connection to drop.
    if (!m_dongle.isOpen())
        return ErrorNone;
    return enterCommandMode();
}

ConnectionModel::ErrorType ConnectionBluetoothSmart::doWrite(const QString &dataToWrite,
                                                             QByteArray &received)
{
    m_responseBuffer.clear();
    m_dongle.write(dataToWrite.toLatin1());
    // The adapter's receive buffer is filled in the background; one wait is one poll.
    const auto pollForPiece = [this](QByteArray &buffer) {
        QThread::msleep(static_cast<unsigned long>(m_pollIntervalMs));
        // Presence is asked for only after an empty read, so bytes that still arrive are always
        // handed on first.
        const QByteArray piece = m_dongle.read();
        buffer += piece;
        if (!piece.isEmpty())
            return Arrival::Bytes;
        // Waiting out every poll for an unplugged adapter would only delay saying so.
        return m_dongle.isPresent() ? Arrival::Nothing : Arrival::Gone;
    };
    const ErrorType result = collectReply(pollForPiece, dataToWrite, received, writePolls);
    // A device error from the reply is taken as the adapter being gone, and becomes a dongle
    // error. Closing the dongle here lets a later doClose() return at once instead of polling for
    // an answer that cannot come.
    if (result == ErrorDeviceAccess) {
        setLostReason(tr("the radio adapter is unplugged"));
        m_dongle.close();
        return ErrorDongleAccess;
    }
    return result;
}

ConnectionModel::ErrorType ConnectionBluetoothSmart::reopen(const QString &address)
{
    // The old handle is closed before the new open, because it belongs to an adapter that has been
    // pulled out.
    if (!m_dongle.isPresent()) {
        m_dongle.close();
        if (!m_dongle.open())
            return ErrorDongleAccess;
    }
    // A replugged adapter starts afresh; one that stayed may still hold the broken link.
    const ErrorType commandMode = enterCommandMode();
    if (commandMode != ErrorNone)
        return commandMode;
    return doOpen(address);
}

// ---- exchanges ---------------------------------------------------------------

bool ConnectionBluetoothSmart::ensureDongle()
{
    if (!m_dongle.isOpen()) {
        m_dongle.close();
        m_dongle.open();
    }
    return m_dongle.isOpen();
}

void ConnectionBluetoothSmart::poll()
{
    QThread::msleep(static_cast<unsigned long>(m_pollIntervalMs));
    // Pieces are appended, not replaced, so a marker split over two reads, such as "DO" and "NE",
    // is still found.
    m_responseBuffer += m_dongle.read();
}

void ConnectionBluetoothSmart::writeCommand(const QByteArray &command, int pauseMs)
{
    m_dongle.write(command);
    if (pauseMs > 0)
        QThread::msleep(static_cast<unsigned long>(pauseMs));
}

// Leaves the transparent data mode and drops every connection of the radio module.
// Harmless in command mode: the escape is then just an unknown command.
ConnectionModel::ErrorType ConnectionBluetoothSmart::enterCommandMode()
{
    m_responseBuffer.clear();
    // Each character of the escape is a write of its own followed by 100 ms, so this sequence
    // takes at least half a second before the first "OK" is looked for.
    writeCommand(carriageReturn, commandPauseMs);
    writeCommand(escapeCharacter, commandPauseMs);
    writeCommand(escapeCharacter, commandPauseMs);
    writeCommand(escapeCharacter, commandPauseMs);
    writeCommand(carriageReturn, commandPauseMs);
    writeCommand(attention);
    bool commandMode = false;
    for (int i = 0; i < commandModePolls && !commandMode && !isInterruptionRequested(); ++i) {
        poll();
        commandMode = m_responseBuffer.contains("OK");
    }
    if (!commandMode) {
        setStatusMessage(tr("Switching to command mode failed"), QString());
        return ErrorDongleAccess;
    }

    // Emptied again so that an "ERROR" answering the escape in the first phase cannot end the
    // second wait before the disconnect commands are answered.
    m_responseBuffer.clear();
    writeCommand(attention, commandPauseMs);
    writeCommand(dropConnection, commandPauseMs);
    writeCommand(hangUp, commandPauseMs);
    for (int i = 0; i < commandModePolls && !isInterruptionRequested(); ++i) {
        poll();
        // "ERROR" ends the wait as a success too, just as "DISCONNECT" does; only silence for all
        // 20 polls, or an interruption, makes this phase fail.
        if (m_responseBuffer.contains("DISCONNECT") || m_responseBuffer.contains("ERROR"))
            return ErrorNone;
    }
    setStatusMessage(tr("Resetting connections failed"), QString());
    return ErrorDongleAccess;
}

} // namespace Orvand
