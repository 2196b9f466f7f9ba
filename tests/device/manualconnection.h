/*
 * An overridden hook only appends a line of text and returns, so the action that called it stays
 * current and later commands keep waiting. The test then calls the matching finish function, made
 * public by the using declarations, with the outcome it wants to play.
 */
#pragma once

// A connection kind that finishes its actions only when the test says so, like a
// transport waiting for a slow instrument. It records every hook it reaches.

#include "connection.h"

#include <QStringList>

class ManualConnection : public Telvix::Connection
{
    Q_OBJECT

public:
    using Telvix::Connection::Connection;

    // One line per hook call, with the parts separated by single blanks, such as "write AA:BB
    // first". It keeps growing until a test clears it.
    QStringList hookCalls;
    QList<QByteArray> writes;

    using Telvix::Connection::closeFinished;
    using Telvix::Connection::openFinished;
    using Telvix::Connection::readCharacteristicFinished;
    using Telvix::Connection::resetFinished;
    using Telvix::Connection::searchFinished;
    using Telvix::Connection::writeFinished;

protected:
    void doReset() override { hookCalls << QStringLiteral("reset"); }
    void doSearch() override { hookCalls << QStringLiteral("search"); }
    void doOpen(const QString &address) override { hookCalls << QStringLiteral("open ") + address; }
    void doClose(const QString &address) override { hookCalls << QStringLiteral("close ") + address; }
    void doWrite(const QString &address, const QByteArray &data) override
    {
        // Latin-1 gives one character for each byte, so any payload can be shown.
        hookCalls << QStringLiteral("write ") + address + QLatin1Char(' ') + QString::fromLatin1(data);
        writes << data;
    }
    void doReadCharacteristic(const QString &address, const QBluetoothUuid &,
                              const QBluetoothUuid &characteristicUuid) override
    {
        // The service UUID is left out, so a wrong service would go unnoticed here.
        hookCalls << QStringLiteral("read ") + address + QLatin1Char(' ') + characteristicUuid.toString();
    }
    void doWriteCharacteristic(const QString &address, const QBluetoothUuid &, const QBluetoothUuid &,
                               const QByteArray &) override
    {
        hookCalls << QStringLiteral("writeCharacteristic ") + address;
    }
    void doWriteDescriptor(const QString &address, const QBluetoothUuid &, const QBluetoothUuid &,
                           const QBluetoothUuid &, const QByteArray &) override
    {
        hookCalls << QStringLiteral("writeDescriptor ") + address;
    }
};
