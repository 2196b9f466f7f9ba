/*
 * Plays the device end of a serial line on the master side of a pseudo-terminal. Incoming bytes
 * gather in a buffer until a request is complete; each request is then turned into an answer, a
 * faulty one or silence. Answers are cut into pieces and queued, and a timer sends them one by
 * one, so requests can arrive while an earlier answer is still going out. Everything runs from the
 * event loop after start() has succeeded. The end is announced by a signal, either when the port
 * is gone or after the set number of answers.
 */
#include "instrumentsimulator.h"

#include "data1framing.h"
#include "simulatorsupport.h"

#include <cerrno>
#include <unistd.h>

namespace {

const QByteArray request = QByteArrayLiteral("DATA1");

} // namespace

InstrumentSimulator::InstrumentSimulator(AnswerSource *answers, const Options &options,
                                         QObject *parent)
    : QObject(parent)
    , m_answers(answers)
    , m_options(options)
    , m_log(stderr)
{
    // Single-shot because each piece brings its own pause, for which the timer is started anew.
    m_pieceTimer.setSingleShot(true);
    connect(&m_pieceTimer, &QTimer::timeout, this, &InstrumentSimulator::sendNextPiece);
    m_leaveTimer.setInterval(20);
    connect(&m_leaveTimer, &QTimer::timeout, this, &InstrumentSimulator::leaveWhenDelivered);
}

bool InstrumentSimulator::start()
{
    if (!m_terminal.open())
        return false;
    m_readNotifier = std::make_unique<QSocketNotifier>(m_terminal.masterDescriptor(),
                                                       QSocketNotifier::Read);
    connect(m_readNotifier.get(), &QSocketNotifier::activated, this, &InstrumentSimulator::onReadable);
    return true;
}

QByteArray InstrumentSimulator::garbage()
{
    // Every byte has its top bit set, so no line end, NUL or ASCII digit can occur; i = 0 gives
    // 0x0B | 0x80 = 0x8B. With the first two that makes 64 bytes.
    QByteArray bytes("\xFF\xFE");
    for (int i = 0; i < 62; ++i)
        bytes += char(((i * 37 + 11) & 0x7F) | 0x80);
    return bytes;
}

void InstrumentSimulator::onReadable()
{
    char chunk[512];
    const ssize_t count = ::read(m_terminal.masterDescriptor(), chunk, sizeof chunk);
    // Nothing to read yet or an interrupted call is no loss of the port; the notifier reports
    // again.
    if (count < 0 && (errno == EAGAIN || errno == EINTR))
        return;
    if (count <= 0) {
        log(QStringLiteral("the port is gone"));
        // Without this the notifier would go on firing for the dead descriptor.
        m_readNotifier->setEnabled(false);
        emit finished();
        return;
    }
    m_input.append(chunk, int(count));
    log(QStringLiteral("received \"%1\"").arg(printable(QByteArray(chunk, int(count)))));
    // A request may be split over several reads, and one read may hold several. "xxDATA1DATA1DA"
    // skips two bytes, answers twice and leaves "DA" for the next read.
    for (int at = m_input.indexOf(request); at >= 0; at = m_input.indexOf(request)) {
        if (at > 0)
            log(QStringLiteral("ignored %1 byte(s) before the request").arg(at));
        m_input.remove(0, at + request.size());
        answerRequest();
    }
    // Keep only what may still become the start of a request.
    if (m_input.size() >= request.size()) {
        log(QStringLiteral("ignored %1 byte(s)").arg(m_input.size() - request.size() + 1));
        m_input = m_input.right(request.size() - 1);
    }
}

void InstrumentSimulator::answerRequest()
{
    ++m_requests;
    // A fault count of 2 affects requests 1 and 2. Without a chosen fault, such requests are
    // merely delayed.
    const bool faulty = m_options.faultCount == 0 || m_requests <= m_options.faultCount;
    log(QStringLiteral("request %1: DATA1").arg(m_requests));
    if (faulty && m_options.fault == Fault::Silent) {
        log(QStringLiteral("request %1 stays unanswered").arg(m_requests));
        return;
    }
    queueAnswer(answerBytes(faulty), faulty ? m_options.delayMs : 0);
}

QByteArray InstrumentSimulator::answerBytes(bool faulty)
{
    const Telvix::Data1Dialect generation = m_options.generation;
    // Returns before nextText() is called, so garbage takes no text from the answer source,
    // whereas an incomplete answer does.
    if (faulty && m_options.fault == Fault::Garbage)
        return garbage();
    QByteArray bytes = Telvix::frameAnswer(m_answers->nextText(), generation);
    if (faulty && m_options.fault == Fault::Incomplete)
        bytes.chop(4);
    return bytes;
}

void InstrumentSimulator::queueAnswer(const QByteArray &bytes, int delayMs)
{
    // There are at most as many pieces as bytes, and their size is rounded up: 10 bytes in 4
    // pieces go out as 3, 3, 3 and 1. Rounding can also give fewer than asked for, 5 instead of 6
    // for 10 bytes, so the log counts them afresh.
    const int pieces = qBound(1, m_options.pieces, qMax(1, bytes.size()));
    const int pieceSize = (bytes.size() + pieces - 1) / pieces;
    for (int at = 0, index = 0; at < bytes.size(); at += pieceSize, ++index)
        m_outgoing.append({index == 0 ? delayMs : m_options.pauseMs, bytes.mid(at, pieceSize),
                           at + pieceSize >= bytes.size()});
    log(QStringLiteral("answer %1: %2 byte(s) in %3 piece(s)%4")
            .arg(m_requests)
            .arg(bytes.size())
            .arg((bytes.size() + pieceSize - 1) / pieceSize)
            .arg(delayMs > 0 ? QStringLiteral(" after %1 ms").arg(delayMs) : QString()));
    // A running timer means that an earlier answer is still being sent; the new pieces wait behind
    // it.
    if (!m_pieceTimer.isActive())
        m_pieceTimer.start(m_outgoing.first().pauseBeforeMs);
}

void InstrumentSimulator::sendNextPiece()
{
    if (m_outgoing.isEmpty())
        return;
    const Piece piece = m_outgoing.takeFirst();
    writeToPort(piece.bytes);
    if (!m_outgoing.isEmpty())
        m_pieceTimer.start(m_outgoing.first().pauseBeforeMs);
    if (!piece.endsAnswer)
        return;
    ++m_answersSent;
    // The test of the leave timer keeps later answers from extending the deadline.
    if (m_options.exitAfter > 0 && m_answersSent >= m_options.exitAfter && !m_leaveTimer.isActive()) {
        log(QStringLiteral("leaving after %1 answer(s)").arg(m_answersSent));
        m_leaveDeadline.setRemainingTime(2000);
        m_leaveTimer.start();
    }
}

void InstrumentSimulator::leaveWhenDelivered()
{
    // Closing the port throws away what its client has not read yet, so the last
    // answer gets a moment to be fetched.
    if (m_terminal.unreadBytes() > 0 && !m_leaveDeadline.hasExpired())
        return;
    m_leaveTimer.stop();
    emit finished();
}

void InstrumentSimulator::writeToPort(const QByteArray &bytes)
{
    qint64 written = 0;
    // write() may take only part of the bytes, so the rest is offered again.
    while (written < bytes.size()) {
        const ssize_t count = ::write(m_terminal.masterDescriptor(), bytes.constData() + written,
                                      size_t(bytes.size() - written));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0) {
            // Nobody reads the port and its buffer is full; a real line would lose them too.
            log(QStringLiteral("dropped %1 byte(s)").arg(bytes.size() - written));
            return;
        }
        written += count;
    }
}

void InstrumentSimulator::log(const QString &text)
{
    if (!m_options.quiet)
        m_log << text << Qt::endl;
}
