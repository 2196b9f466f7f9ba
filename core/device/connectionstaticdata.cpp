/*
 * Plays held bytes back through the connection interface. Each override calls its matching
 * finished function before it returns, and only a request equal to data1Request() is answered with
 * the bytes.
 */
#include "connectionstaticdata.h"

#include "data1parser.h"

namespace Telvix {

ConnectionStaticData::ConnectionStaticData(QObject *parent)
    : Connection(parent)
{
    setConnectionType(ConnectionTypeStaticData);
}

ConnectionStaticData::~ConnectionStaticData()
{
    // Devices on this connection learn that their address is gone.
    if (isDeviceConnected())
        queueClose(openAddress());
}

void ConnectionStaticData::doReset()
{
    // The record goes too, so setStaticData has to be called again before the next request, which
    // would otherwise succeed with an empty answer.
    m_staticData.clear();
    resetFinished(ErrorNone);
}

void ConnectionStaticData::doSearch()
{
    // Reported whether or not bytes are held; the address stays empty.
    SearchResult result;
    result.name = tr("Static Data");
    result.devicePlatform = DevicePlatformStaticData;
    searchFinished(ErrorNone, SearchResultList{result});
}

void ConnectionStaticData::doOpen(const QString &address)
{
    openFinished(ErrorNone, address);
}

void ConnectionStaticData::doClose(const QString &address)
{
    closeFinished(ErrorNone, address);
}

void ConnectionStaticData::doWrite(const QString &address, const QByteArray &data)
{
    if (data == data1Request())
        writeFinished(ErrorNone, address, data, m_staticData);
    else
        writeFinished(ErrorNotSupported, address, data, QByteArray());
}

} // namespace Telvix
