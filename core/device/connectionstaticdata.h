#pragma once

#include "connection.h"

namespace Telvix {

// Answers a "DATA1" request with bytes held in memory, so that a stored record
// runs through the same device chain as a live instrument's answer. Every
// request finishes synchronously, inside the call that started it.
class ConnectionStaticData : public Connection
{
    Q_OBJECT

public:
    explicit ConnectionStaticData(QObject *parent = nullptr);
    ~ConnectionStaticData() override;

    void setStaticData(const QByteArray &data) { m_staticData = data; }
    QByteArray staticData() const { return m_staticData; }

protected:
    void doReset() override;
    void doSearch() override;
    void doOpen(const QString &address) override;
    void doClose(const QString &address) override;
    void doWrite(const QString &address, const QByteArray &data) override;

private:
    QByteArray m_staticData;
};

} // namespace Telvix
