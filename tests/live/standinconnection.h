#pragma once

// Connection kinds without hardware for the controls: they find a fixed list of
// devices at once, open only those, and answer every write with a tiny DATA1 answer.
// Two kinds with their own class names, because the controls remember their choice
// per class.

#include "connectionmodel.h"

#include <QSemaphore>

#include <atomic>

class StandInConnection : public Orvand::ConnectionModel
{
    Q_OBJECT

public:
    StandInConnection(const QString &name, const Orvand::SearchResultList &devices)
        : m_devices(devices)
    {
        setName(name);
    }

    static Orvand::SearchResult device(const QString &name, const QString &serialNumber,
                                       const QString &address)
    {
        Orvand::SearchResult result;
        result.name = name;
        result.serialNumber = serialNumber;
        result.address = address;
        return result;
    }

    // A gated close waits in the connection's thread until the test releases the gate.
    void setCloseGated(bool gated) { m_closeGated = gated; }
    // The first answer names the open device anew, as a serial instrument's does.
    void setNamedByAnswer(bool named) { m_namedByAnswer = named; }
    QSemaphore closeGate;

protected:
    ErrorType doReset() override { return ErrorNone; }
    ErrorType doSearch(Orvand::SearchResultList &results) override
    {
        results = m_devices;
        return ErrorNone;
    }
    ErrorType doOpen(const QString &address) override
    {
        for (const Orvand::SearchResult &device : m_devices) {
            if (device.address == address)
                return ErrorNone;
        }
        return ErrorDeviceAccess;
    }
    ErrorType doClose() override
    {
        if (m_closeGated)
            closeGate.acquire();
        return ErrorNone;
    }
    ErrorType doWrite(const QString &, QByteArray &received) override
    {
        received = QByteArrayLiteral("1;01.02.20\r\n2;10:11:12\r\n");
        if (m_namedByAnswer.exchange(false)) {
            Orvand::SearchResultList list = searchResultList();
            for (Orvand::SearchResult &device : list) {
                if (device.address == openAddress())
                    device.name = QStringLiteral("Zeta ") + device.name;
            }
            setSearchResultList(list);
        }
        return ErrorNone;
    }

private:
    std::atomic<bool> m_closeGated{false};
    std::atomic<bool> m_namedByAnswer{false};
    const Orvand::SearchResultList m_devices; // read in the connection's thread only after start
};

class FirstStandIn : public StandInConnection
{
    Q_OBJECT

public:
    using StandInConnection::StandInConnection;
};

class SecondStandIn : public StandInConnection
{
    Q_OBJECT

public:
    using StandInConnection::StandInConnection;
};
