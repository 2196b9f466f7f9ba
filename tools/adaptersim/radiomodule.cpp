/*
 * Plays the radio module as a state machine fed byte by byte. receive hands each byte to the
 * command reader or to the data watcher, depending on m_dataMode; a finished connection turns data
 * mode on and the escape sequence turns it off. Discovery, connecting and instrument answers run
 * on single-shot timers, so their results come from the event loop, after the command or request
 * was handled. Replies and answers leave through the output signal. Data mode is on only while
 * m_connected names an instrument, and the answering code relies on that.
 */
#include "radiomodule.h"

#include "data1framing.h"
#include "simulatorsupport.h"

namespace {

const QByteArray lineEnd("\r\n");
const QByteArray escapeSequence("\r+++\r");
const QByteArray request("DATA1");

} // namespace

RadioModule::RadioModule(const QList<SimulatedInstrument> &instruments, const Options &options,
                         QObject *parent)
    : QObject(parent)
    , m_instruments(instruments)
    , m_options(options)
    , m_log(stderr)
{
    m_discoveryTimer.setSingleShot(true);
    connect(&m_discoveryTimer, &QTimer::timeout, this, &RadioModule::finishDiscovery);
    m_connectTimer.setSingleShot(true);
    connect(&m_connectTimer, &QTimer::timeout, this, &RadioModule::finishConnect);
    m_pieceTimer.setSingleShot(true);
    // Sends one piece per shot and starts the timer again while pieces remain. The list can be
    // empty here, because sendPieces starts the timer even for an answer without bytes.
    connect(&m_pieceTimer, &QTimer::timeout, this, [this] {
        if (m_pieces.isEmpty())
            return;
        emit output(m_pieces.takeFirst());
        if (!m_pieces.isEmpty())
            m_pieceTimer.start(m_options.pauseMs);
    });
}

QByteArray RadioModule::discoveryLine(const SimulatedInstrument &instrument)
{
    // The advertisement: length, type 0x09 (complete local name), then the name.
    const QByteArray name = instrument.name.toUtf8();
    QByteArray advertisement;
    // The length counts the type byte and the name: the 11 bytes of Meter_12345 give 12, so the
    // hexadecimal text starts with 0C09 and has 26 digits.
    advertisement += char(name.size() + 1);
    advertisement += char(0x09);
    advertisement += name;
    return "DISCOVERY,6," + instrument.address + ",0," + QByteArray::number(instrument.signalStrength)
           + ",0," + advertisement.toHex().toUpper();
}

void RadioModule::receive(const QByteArray &bytes)
{
    // The mode is looked up for each byte because it can change within one report: in CR "+++" CR
    // "AT" CR the first five bytes end data mode and the rest is already a command.
    for (const char byte : bytes) {
        if (m_dataMode)
            receiveDataByte(byte);
        else
            receiveCommandByte(byte);
    }
}

void RadioModule::receiveCommandByte(char byte)
{
    // LF is skipped and empty lines run nothing, so CR and CR LF both end a command. An escape
    // sequence that arrives in command mode is read as the unknown command "+++" and gets ERROR.
    if (byte == '\n')
        return;
    if (byte != '\r') {
        m_line += byte;
        return;
    }
    const QByteArray line = m_line;
    m_line.clear();
    if (!line.isEmpty())
        runCommand(line);
}

void RadioModule::runCommand(const QByteArray &line)
{
    log(QStringLiteral("command \"%1\"").arg(printable(line)));
    reply(line + lineEnd); // echo
    if (line == "AT") {
        reply("OK" + lineEnd);
    } else if (line == "ATDILE") {
        reply("OK" + lineEnd);
        // The instruments are listed when the timer fires. A second search before that restarts
        // the timer, so the two produce one list.
        m_discoveryTimer.start(m_options.discoveryMs);
    } else if (line.startsWith("ATDMLE,")) {
        const QList<QByteArray> fields = line.split(',');
        // Forgets an earlier attempt. If its timer is still running and no instrument matches the
        // new address, finishConnect finds -1 and does nothing.
        m_connecting = -1;
        for (int i = 0; fields.size() == 3 && i < m_instruments.size(); ++i) {
            if (m_instruments.at(i).address == fields.at(1))
                m_connecting = i;
        }
        if (fields.size() != 3 || fields.at(2) != "1") {
            reply("ERROR" + lineEnd);
            return;
        }
        reply("OK" + lineEnd);
        // An address nobody answers to is tried until the computer gives up.
        if (m_connecting >= 0 && !m_options.neverConnects)
            m_connectTimer.start(m_options.connectMs);
    } else if (line == "ATDC" || line == "ATDH") {
        // This also cancels an attempt still under way, but only an established connection counts
        // as dropped. That one is answered with OK and DISCONNECT on two lines, anything else with
        // ERROR.
        const bool dropped = dropConnection();
        if (m_options.silentDisconnect)
            log(QStringLiteral("no reply to %1").arg(QString::fromLatin1(line)));
        else
            reply((dropped ? "OK" + lineEnd + "DISCONNECT" : QByteArray("ERROR")) + lineEnd);
    } else {
        reply("ERROR" + lineEnd);
    }
}

void RadioModule::finishDiscovery()
{
    if (m_options.discoveryFails) {
        log(QStringLiteral("discovery fails"));
        reply("ERROR" + lineEnd);
        return;
    }
    for (const SimulatedInstrument &instrument : qAsConst(m_instruments)) {
        reply(discoveryLine(instrument) + lineEnd);
        if (m_options.repeatsDiscovery) {
            reply(discoveryLine(instrument) + lineEnd);
            // Changes a copy, so the stored strength stays as it is: -48 is heard twice, then -49.
            SimulatedInstrument fainter = instrument;
            fainter.signalStrength -= 1;
            reply(discoveryLine(fainter) + lineEnd);
        }
    }
    reply("DONE" + lineEnd);
}

void RadioModule::finishConnect()
{
    if (m_connecting < 0)
        return;
    m_connected = m_connecting;
    m_connecting = -1;
    // Set before CONNECT goes out, so whatever the computer sends in response already counts as
    // data. Clearing the tail below keeps bytes from before from completing a pattern.
    m_dataMode = true;
    m_recentData.clear();
    const SimulatedInstrument &instrument = m_instruments.at(m_connected);
    log(QStringLiteral("connected to %1 (%2)").arg(instrument.name, AnswerSource::generationName(instrument.generation)));
    reply("CONNECT," + instrument.address + ",BRSP" + lineEnd);
}

bool RadioModule::dropConnection()
{
    m_connectTimer.stop();
    m_connecting = -1;
    if (m_connected < 0)
        return false;
    log(QStringLiteral("disconnected from %1").arg(m_instruments.at(m_connected).name));
    m_connected = -1;
    m_dataMode = false;
    // Pieces still waiting belong to the old connection and must not follow its end.
    m_pieces.clear();
    m_pieceTimer.stop();
    return true;
}

void RadioModule::receiveDataByte(char byte)
{
    // Patterns are matched at the end of a running tail, so a request split over two reports, "DA"
    // and "TA1", is still found. Both patterns have 5 bytes, so the 8 bytes kept below are enough.
    m_recentData += byte;
    if (m_recentData.endsWith(escapeSequence)) {
        if (m_options.ignoresEscape) {
            log(QStringLiteral("escape ignored"));
        } else {
            log(QStringLiteral("escape to command mode"));
            // Only the mode changes: the instrument stays connected, and waiting pieces still go
            // out until ATDC or ATDH drops the connection.
            m_dataMode = false;
            m_line.clear();
            m_recentData.clear();
            return;
        }
    }
    if (m_recentData.endsWith(request))
        answerInstrumentRequest();
    // Keep only what may still become the escape or a request.
    if (m_recentData.size() > 8)
        m_recentData = m_recentData.right(8);
}

void RadioModule::answerInstrumentRequest()
{
    const SimulatedInstrument &instrument = m_instruments.at(m_connected);
    QByteArray answer = Telvix::frameAnswer(instrument.answers->nextText(), instrument.generation);
    if (m_options.cutsAnswers)
        answer.truncate(answer.size() / 2);
    log(QStringLiteral("%1 answers DATA1 with %2 bytes").arg(instrument.name).arg(answer.size()));
    sendPieces(answer);
}

void RadioModule::sendPieces(const QByteArray &bytes)
{
    // The bounds keep the division valid and allow at most one piece per byte. Rounding the size
    // up makes the count an upper limit: 10 bytes in 3 pieces give 4, 4 and 2, while 5 bytes in 4
    // pieces give only 2, 2 and 1.
    const int pieces = qBound(1, m_options.pieces, qMax(1, bytes.size()));
    const int pieceSize = (bytes.size() + pieces - 1) / pieces;
    for (int at = 0; at < bytes.size(); at += pieceSize)
        m_pieces.append(bytes.mid(at, pieceSize));
    // A running timer is left alone, so a new answer queues behind the old one and the pause
    // between pieces is kept.
    if (!m_pieceTimer.isActive())
        m_pieceTimer.start(0);
}

void RadioModule::reply(const QByteArray &text)
{
    emit output(text);
}

void RadioModule::log(const QString &text)
{
    if (!m_options.quiet)
        m_log << text << Qt::endl;
}
