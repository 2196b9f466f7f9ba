#pragma once

// A connection kind that plays a probe's GATT answers: reads of a characteristic
// return its scripted bytes (the next of several, the last one repeating), a
// characteristic without script fails with no bytes. Every answer arrives later
// from the event loop, as over a radio link. Reads and writes are logged.

#include "connection.h"

#include <QMap>
#include <QMetaObject>
#include <QStringList>

class ScriptedProbeConnection : public Telvix::Connection
{
    Q_OBJECT

public:
    using Telvix::Connection::Connection;

    void script(const QBluetoothUuid &characteristic, const QList<QByteArray> &answers)
    {
        m_answers[characteristic.toString()] = answers;
    }

    QStringList log;
    int answered = 0;

protected:
    void doOpen(const QString &address) override
    {
        later([this, address] { openFinished(Telvix::ErrorNone, address); });
    }
    void doClose(const QString &address) override
    {
        later([this, address] { closeFinished(Telvix::ErrorNone, address); });
    }
    void doReadCharacteristic(const QString &address, const QBluetoothUuid &service,
                              const QBluetoothUuid &characteristic) override
    {
        log << QStringLiteral("read ") + characteristic.toString();
        QList<QByteArray> &answers = m_answers[characteristic.toString()];
        const bool known = !answers.isEmpty();
        const QByteArray answer = !known ? QByteArray() : answers.size() > 1 ? answers.takeFirst() : answers.first();
        later([=] {
            ++answered;
            readCharacteristicFinished(known ? Telvix::ErrorNone : Telvix::ErrorDeviceAccess, address, service,
                                       characteristic, answer);
        });
    }
    void doWriteCharacteristic(const QString &address, const QBluetoothUuid &service,
                               const QBluetoothUuid &characteristic, const QByteArray &data) override
    {
        log << QStringLiteral("write ") + characteristic.toString() + QLatin1Char(' ') + QString::fromLatin1(data);
        later([=] {
            ++answered;
            writeCharacteristicFinished(Telvix::ErrorNone, address, service, characteristic, data, QByteArray());
        });
    }

private:
    template<typename F>
    void later(F &&finish)
    {
        QMetaObject::invokeMethod(this, std::forward<F>(finish), Qt::QueuedConnection);
    }

    QMap<QString, QList<QByteArray>> m_answers;
};
