/*
 * Plays an instrument without hardware: each hook sleeps for a fixed time and then gives a result
 * of its own. A "DATA1" write goes through nextAnswer(), which advances the counter and draws a
 * random number, to demoAnswer(), which turns both into text lines. demoAnswer() keeps no state,
 * so equal arguments give equal bytes; the counter is what the hooks share, and reset and close
 * set it back.
 */
#include "connectiondemo.h"

#include <QRandomGenerator>
#include <QStringList>
#include <QThread>

#include <cmath>

// Q_INIT_RESOURCE declares a function of its own and has to be used outside any namespace, hence
// this free function ahead of Orvand.
static void initDemoDataResources()
{
    // The recorded instrument answers ship with the program for trying the outputs.
    Q_INIT_RESOURCE(demodata);
}

namespace Orvand {

const QString ConnectionDemo::deviceAddress = QStringLiteral("12345");
const QString ConnectionDemo::deviceSerialNumber = QStringLiteral("99999");
const QString ConnectionDemo::deviceExtra = QStringLiteral("000");

namespace {

constexpr int firstCounter = 10;
constexpr int lastCounter = 40;

QString number(double value)
{
    // Six significant digits hide binary rounding: 12 * 0.1 is slightly more than 1.2 but prints
    // as 1.2.
    return QString::number(value, 'g', 6);
}

} // namespace

ConnectionDemo::ConnectionDemo(QObject *parent)
    : ConnectionModel(parent)
{
    initDemoDataResources();
    setName(tr("Demo Connection"));
}

ConnectionDemo::~ConnectionDemo()
{
    // Closed here because virtual calls made from the base destructor no longer reach this class's
    // hooks.
    if (isOpen())
        close(openAddress());
}

QByteArray ConnectionDemo::demoAnswer(int counter, int random, const QDateTime &moment)
{
    // Counter 10 and random 0 give p = 20, t1 = 1, t2 = -0.6 (floor takes -5.44 to -6), o2 = 22.5
    // and co = floor(200 - 22.5) = 177.
    const double c = counter;
    const double p = (2000 + random) * 0.01;
    const double t1 = c * 0.1;
    const double t2 = std::floor(std::sin(c) * 10) * 0.1;
    const double o2 = std::floor((21 - t1 * 0.5 + p * 0.1) * 10) * 0.1;
    const double co = std::floor(p * 10 - o2);

    const QStringList lines = {
        QStringLiteral("240;Orvand GmbH"),
        QStringLiteral("242;1.03.0"),
        QStringLiteral("243;APR 9 2014"),
        QStringLiteral("244;000000000000000000"),
        QStringLiteral("115;14"),
        QStringLiteral("4;1"),
        QStringLiteral("241;CAELIX ST"),
        QStringLiteral("248;01-44-00000"),
        QStringLiteral("1;") + moment.date().toString(QStringLiteral("dd.MM.yy")),
        QStringLiteral("2;") + moment.time().toString(QStringLiteral("hh:mm:ss")),
        QStringLiteral("12;") + number(p),
        QStringLiteral("5;") + number(t1),
        QStringLiteral("7;") + number(t2),
        QStringLiteral("26;") + number(o2),
        QStringLiteral("27;") + number(co),
    };
    QByteArray answer;
    for (const QString &line : lines)
        answer += line.toUtf8() + "\r\n";
    return answer;
}

QByteArray ConnectionDemo::nextAnswer()
{
    // After a reset the first answer uses 11; 40 is followed by 10.
    m_counter = m_counter + 1 > lastCounter ? firstCounter : m_counter + 1;
    return demoAnswer(m_counter, drawRandom(), QDateTime::currentDateTime());
}

ConnectionModel::ErrorType ConnectionDemo::doReset()
{
    pause(500);
    m_counter = firstCounter;
    return ErrorNone;
}

ConnectionModel::ErrorType ConnectionDemo::doSearch(SearchResultList &results)
{
    pause(1000);
    SearchResult device;
    device.name = tr("Demo Device");
    device.serialNumber = deviceSerialNumber;
    device.address = deviceAddress;
    device.extra = deviceExtra;
    results = {device};
    return ErrorNone;
}

ConnectionModel::ErrorType ConnectionDemo::doOpen(const QString &address)
{
    pause(500);
    return address == deviceAddress ? ErrorNone : ErrorDeviceAccess;
}

ConnectionModel::ErrorType ConnectionDemo::doClose()
{
    return doReset();
}

ConnectionModel::ErrorType ConnectionDemo::doWrite(const QString &dataToWrite, QByteArray &received)
{
    received.clear();
    pause(500);
    if (dataToWrite != QLatin1String("DATA1"))
        return ErrorNotSupported;
    received = nextAnswer();
    return ErrorNone;
}

void ConnectionDemo::pause(unsigned long milliseconds)
{
    QThread::msleep(milliseconds);
}

int ConnectionDemo::drawRandom()
{
    // bounded() excludes its limit, so 500 is the largest draw and p stays between 20 and 25.
    return int(QRandomGenerator::global()->bounded(501u));
}

} // namespace Orvand
