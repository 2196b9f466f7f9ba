/*
 * Carries bytes between the radio module and one connected computer, with one fixed-size report
 * per datagram. Towards the computer it stops and waits: send queues bytes, sendNextReport packs
 * the next portion into m_inFlight, deliver sends it and starts the resend timer, and acknowledge
 * releases it and fetches the next. No input report goes out before the computer's start report.
 * Lost, doubled and final reports are simulated in deliver, so resent reports pass through the
 * same faults.
 */
#include "reportlink.h"

#include "hidreportformat.h"

#include <cerrno>
#include <cstring>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace Orvand::HidReportFormat;

namespace {

bool fillAddress(const QString &path, sockaddr_un &address)
{
    const QByteArray encoded = path.toLocal8Bit();
    // The path must leave room for its terminating zero: sun_path has 108 bytes on Linux, so 107
    // encoded bytes fit.
    if (encoded.isEmpty() || size_t(encoded.size()) >= sizeof address.sun_path)
        return false;
    address = {};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, encoded.constData(), size_t(encoded.size()));
    return true;
}

// Whether another adapter already answers on path.
bool isServed(const sockaddr_un &address)
{
    // Connecting is the test because the file alone proves nothing. One left by a dead process
    // refuses the connection, counts as not served, and may be removed by listen.
    const int probe = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    const bool served = probe >= 0
                        && ::connect(probe, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    if (probe >= 0)
        ::close(probe);
    return served;
}

} // namespace

ReportLink::ReportLink(const Options &options, QObject *parent)
    : QObject(parent)
    , m_options(options)
    , m_log(stderr)
{
    m_resendTimer.setSingleShot(true);
    // deliver starts the timer again, so a report repeats until it is acknowledged. Each place
    // that empties m_inFlight also stops this timer, so there is a report to read here.
    connect(&m_resendTimer, &QTimer::timeout, this, [this] {
        log(QStringLiteral("report %1 unacknowledged, sending it again").arg(quint8(m_inFlight.at(sequenceOffset))));
        deliver(m_inFlight);
    });
}

ReportLink::~ReportLink()
{
    dropClient();
    if (m_listener >= 0) {
        ::close(m_listener);
        ::unlink(m_path.toLocal8Bit().constData());
    }
}

bool ReportLink::listen(const QString &path)
{
    sockaddr_un address;
    if (!fillAddress(path, address)) {
        m_errorString = QStringLiteral("%1: not a usable socket path").arg(path);
        return false;
    }
    if (isServed(address)) {
        m_errorString = QStringLiteral("%1: another adapter is listening there").arg(path);
        return false;
    }
    ::unlink(address.sun_path); // left behind by an adapter that was killed
    m_listener = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0
        || ::listen(m_listener, 4) != 0) {
        m_errorString = QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    m_path = path;
    m_listenerNotifier = std::make_unique<QSocketNotifier>(m_listener, QSocketNotifier::Read);
    connect(m_listenerNotifier.get(), &QSocketNotifier::activated, this, &ReportLink::onConnectionWaiting);
    return true;
}

void ReportLink::send(const QByteArray &bytes)
{
    m_pending += bytes;
    sendNextReport();
}

void ReportLink::onConnectionWaiting()
{
    const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (client < 0)
        return;
    // One computer at a time, like one USB port: a new connection replaces the old.
    dropClient();
    m_client = client;
    // The product string is the first datagram a computer gets, ahead of any report.
    const QByteArray product = m_options.productString.toLatin1();
    ::send(m_client, product.constData(), size_t(product.size()), MSG_NOSIGNAL);
    m_clientNotifier = std::make_unique<QSocketNotifier>(m_client, QSocketNotifier::Read);
    connect(m_clientNotifier.get(), &QSocketNotifier::activated, this, &ReportLink::onReportWaiting);
    log(QStringLiteral("computer connected"));
}

void ReportLink::onReportWaiting()
{
    // One byte larger than a report. recv cuts a longer datagram to the buffer, and the extra byte
    // makes it show up as a wrong size instead of passing for a report.
    char report[reportSize + 1];
    for (;;) {
        const ssize_t count = ::recv(m_client, report, sizeof report, 0);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 && errno == EAGAIN)
            return;
        if (count <= 0) {
            log(QStringLiteral("computer disconnected"));
            dropClient();
            return;
        }
        if (count != reportSize) {
            log(QStringLiteral("ignored a report of %1 bytes").arg(count));
            continue;
        }
        handleReport(QByteArray(report, reportSize));
        // Handling a report can send one that reaches the unplug limit, which closes the client;
        // reading on would use descriptor -1.
        if (m_client < 0)
            return;
    }
}

void ReportLink::handleReport(const QByteArray &report)
{
    const quint8 kind = quint8(report.at(kindOffset));
    // A start also works as a restart: unacknowledged data returns to the front of the queue
    // without header and padding, so it keeps its place before the bytes queued later.
    if (kind == startMarker) {
        log(QStringLiteral("start"));
        m_started = true;
        // The computer expects report 1 next; what was on its way is numbered anew.
        if (!m_inFlight.isEmpty())
            m_pending.prepend(m_inFlight.mid(inputDataOffset, quint8(m_inFlight.at(lengthOffset)) - inputLengthExtra));
        m_inFlight.clear();
        m_resendTimer.stop();
        m_nextSequence = firstSequence;
        sendNextReport();
    } else if (kind == stopMarker) {
        log(QStringLiteral("stop"));
        // The report in flight is kept, so the next start can queue its data again.
        m_started = false;
        m_resendTimer.stop();
    } else if (kind == acknowledgeMarker) {
        acknowledge(report);
    } else if (kind >= 1 && kind <= maximumOutputData) {
        // In a data report the kind byte is itself the number of data bytes. The run mode request
        // is used up here and does not reach the radio module.
        const QByteArray data = report.mid(outputDataOffset, kind);
        if (data == QByteArray(runModeRequest, runModeRequestSize))
            log(QStringLiteral("run mode"));
        else
            emit received(data);
    }
}

// An acknowledgement that does not match is ignored and the resend timer runs on. The same happens
// to the second acknowledgement of a doubled report when nothing is in flight any more.
void ReportLink::acknowledge(const QByteArray &report)
{
    // The acknowledgement repeats the report from its id byte on.
    if (m_inFlight.isEmpty()
        || report.mid(acknowledgedOffset, acknowledgedBytes) != m_inFlight.left(acknowledgedBytes))
        return;
    m_inFlight.clear();
    m_resendTimer.stop();
    m_nextSequence = nextSequence(m_nextSequence);
    sendNextReport();
}

void ReportLink::sendNextReport()
{
    // At most one report may be unacknowledged, which keeps the bytes in order. Callers need not
    // check anything first: bytes that cannot go out yet stay queued until a start or an
    // acknowledgement calls this again.
    if (m_client < 0 || !m_started || !m_inFlight.isEmpty() || m_pending.isEmpty())
        return;
    const QByteArray data = m_pending.left(maximumInputData);
    m_pending.remove(0, data.size());
    QByteArray report(reportSize, '\0');
    report[lengthOffset] = char(data.size() + inputLengthExtra);
    report[sequenceOffset] = char(m_nextSequence);
    report.replace(inputDataOffset, data.size(), data);
    // Stored before deliver runs, because deliver may pull the plug and dropClient then has to
    // clear it.
    m_inFlight = report;
    deliver(report);
}

void ReportLink::deliver(const QByteArray &report)
{
    // Counts resent reports too and runs on from one computer to the next. With loseEvery at 2,
    // delivery 2 is lost and its repetition, delivery 3, gets through. A lost delivery is not
    // doubled but still counts towards unplugAfter.
    ++m_deliveries;
    m_resendTimer.start(m_options.resendMs);
    const int sequence = quint8(report.at(sequenceOffset));
    if (m_options.loseEvery > 0 && m_deliveries % m_options.loseEvery == 0) {
        log(QStringLiteral("report %1 lost").arg(sequence));
    } else {
        const int copies = m_options.repeatEvery > 0 && m_deliveries % m_options.repeatEvery == 0 ? 2 : 1;
        if (copies > 1)
            log(QStringLiteral("report %1 sent twice").arg(sequence));
        // A failed send needs no handling, since the report stays in flight and goes out again.
        // MSG_NOSIGNAL turns a closed peer into an error instead of a SIGPIPE that would end the
        // simulator.
        for (int i = 0; i < copies; ++i)
            ::send(m_client, report.constData(), size_t(report.size()), MSG_NOSIGNAL);
    }
    if (m_options.unplugAfter > 0 && m_deliveries >= m_options.unplugAfter)
        unplug();
}

void ReportLink::dropClient()
{
    // The notifier goes first, because it must not watch a descriptor that is closed or already
    // reused. Emptying the queue below keeps a new computer from getting bytes left over from the
    // previous one.
    m_clientNotifier.reset();
    if (m_client >= 0)
        ::close(m_client);
    m_client = -1;
    m_started = false;
    m_pending.clear();
    m_inFlight.clear();
    m_resendTimer.stop();
}

void ReportLink::unplug()
{
    log(QStringLiteral("unplugged"));
    dropClient();
    m_listenerNotifier.reset();
    if (m_listener >= 0) {
        ::close(m_listener);
        ::unlink(m_path.toLocal8Bit().constData());
        // Tells the destructor that the socket is closed and its file already removed.
        m_listener = -1;
    }
    emit unplugged();
}

void ReportLink::log(const QString &text)
{
    if (!m_options.quiet)
        m_log << text << Qt::endl;
}
