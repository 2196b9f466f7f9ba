#pragma once

#include <QDBusConnection>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

class QDBusMessage;

namespace Orvand {

// Bluetooth Smart probes that come into reach or go, as BlueZ's object manager announces
// its device objects, while a low-energy scan of every adapter runs. Uses a bus
// connection of its own: BlueZ keeps one scan per client, so a search that stops its
// scan on the shared connection leaves this one running.
class BluezDeviceMonitor : public QObject
{
    Q_OBJECT

public:
    explicit BluezDeviceMonitor(QObject *parent = nullptr);
    ~BluezDeviceMonitor() override;

    // False without a system bus; BlueZ itself may come later.
    bool start();
    void stop();

Q_SIGNALS:
    void probeAppeared(const QString &address, const QString &name);
    void probeVanished(const QString &address);

private Q_SLOTS:
    void onInterfacesAdded(const QDBusMessage &message);
    void onInterfacesRemoved(const QDBusMessage &message);

private:
    void scan(const QString &adapterPath);
    void scanEveryAdapter();

    QString m_connectionName;
    bool m_running = false;
    QStringList m_scanning;                // adapter paths
    QHash<QString, QString> m_probes;      // object path to address
};

} // namespace Orvand
