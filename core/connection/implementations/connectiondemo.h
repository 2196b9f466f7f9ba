#pragma once

#include "connectionmodel.h"

#include <QDateTime>

namespace Orvand {

// An imaginary instrument: one device at the address "12345" that answers every
// "DATA1" with freshly generated values. Every hook waits like a real connection would.
class ConnectionDemo : public ConnectionModel
{
    Q_OBJECT

public:
    static const QString deviceAddress;
    static const QString deviceSerialNumber;
    static const QString deviceExtra;

    explicit ConnectionDemo(QObject *parent = nullptr);
    ~ConnectionDemo() override;

    // The answer for one counter value (10..40) and one random draw (0..500), built at
    // the given moment; CR LF line ends, no framing.
    static QByteArray demoAnswer(int counter, int random, const QDateTime &moment);

protected:
    ErrorType doReset() override;
    ErrorType doSearch(SearchResultList &results) override;
    ErrorType doOpen(const QString &address) override;
    ErrorType doClose() override;
    ErrorType doWrite(const QString &dataToWrite, QByteArray &received) override;

    // Blocks the connection's thread for the hook's delay.
    virtual void pause(unsigned long milliseconds);
    // A pseudo-random number from 0 to 500.
    virtual int drawRandom();

private:
    QByteArray nextAnswer();

    int m_counter = 10; // used in the connection's thread only
};

} // namespace Orvand
