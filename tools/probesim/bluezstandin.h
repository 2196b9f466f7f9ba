#pragma once

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QDataStream>
#include <QMap>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <array>

// One simulated probe as the tests and users choose it on the command line.
struct SimulatedProbe
{
    QString address;
    QString name; // advertised name
    QString serialNumber;
    QString firmware = QStringLiteral("2.3.1");
    int type = 310;
    QDataStream::ByteOrder byteOrder = QDataStream::LittleEndian;
    std::array<float, 4> values{{12.345678f, 2.25f, 21.5f, 0.0f}};
    std::array<quint8, 4> status{{1, 1, 1, 1}};
    quint8 extra1 = 0;
    quint8 extra2 = 0;

    QByteArray valueBytes() const;
};

struct SimulatedFaults
{
    bool failReads = false;         // every read of the value characteristic fails
    int disconnectAfter = -1;       // the probe drops the link at this read of the value characteristic
    bool neverResolve = false;      // the link comes up, the services never resolve
    bool noValueCharacteristic = false;
    bool noAdapter = false;
    bool poweredOff = false;
};

using InterfaceList = QMap<QString, QVariantMap>;
using ManagedObjectList = QMap<QDBusObjectPath, InterfaceList>;

// Answers BlueZ's documented object manager, adapter, device and GATT client
// interfaces on one bus. Everything a program may ask is handled in handleMessage,
// so that faults can be shaped exactly.
class BluezStandIn : public QDBusVirtualObject
{
    Q_OBJECT

public:
    BluezStandIn(const QDBusConnection &connection, const QList<SimulatedProbe> &probes,
                 const SimulatedFaults &faults, QObject *parent = nullptr);

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override;
    QString introspect(const QString &path) const override;

    static QString adapterPath();

    // The probes go out of reach: an open link drops and every connect fails, until
    // they are back in reach.
    void setAway(bool away);

private:
    struct Device
    {
        SimulatedProbe probe;
        bool isProbe = true;
        QString path;
        int valueReads = 0;
    };

    void addObject(const QString &path, const InterfaceList &interfaces);
    void removeObject(const QString &path);
    void setProperties(const QString &path, const QString &interface, const QVariantMap &changed);
    void addDevices();
    void connectDevice(int index);
    void dropDevice(int index);
    void addGattObjects(int index);
    int deviceOfPath(const QString &path) const;
    bool handleDevice(const QDBusMessage &message, int index);
    bool handleGatt(const QDBusMessage &message, int index);
    void reply(const QDBusMessage &message, const QVariantList &arguments = {});
    void fail(const QDBusMessage &message, const QString &name, const QString &text);

    QDBusConnection m_connection;
    SimulatedFaults m_faults;
    QList<Device> m_devices;
    QMap<QString, InterfaceList> m_objects;
    bool m_devicesAdded = false;
    bool m_away = false;
};

Q_DECLARE_METATYPE(InterfaceList)
Q_DECLARE_METATYPE(ManagedObjectList)
