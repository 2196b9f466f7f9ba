#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

namespace Telvix {

class Connection;

// What a connection is doing right now.
enum ActionType : int {
    ActionNone = 0,
    ActionReset = 1,
    ActionSearch = 2,
    ActionOpen = 3,
    ActionClose = 4,
    ActionWrite = 5,
    ActionReadCharacteristic = 6,
    ActionWriteCharacteristic = 7,
    ActionWriteDescriptor = 8,
};

// Outcome of the last finished action. The numbers are shared with the live-data
// program's connections so that logs of both programs read alike.
enum ErrorType : int {
    ErrorNone = 0,
    ErrorDongleAccess = 1,
    ErrorDeviceAccess = 2,
    ErrorInvalidData = 3,
    ErrorAlreadyOpen = 4,
    ErrorNotOpen = 5,
    ErrorInterrupted = 6,
    ErrorNotSupported = 7,
};

enum ConnectionType : int {
    ConnectionTypeNone = 0,
    ConnectionTypeBluetooth = 1,
    ConnectionTypeBluetoothSmart = 2,
    ConnectionTypeDemo = 3,
    ConnectionTypeBluetoothSmartDongle = 4,
    ConnectionTypeBluetoothSmartServiceDongle = 5,
    ConnectionTypeFile = 6,
    ConnectionTypeSerialPort = 7,
    ConnectionTypeStaticData = 8,
};

// Translated display text; unknown values get a generic text.
QString connectionTypeName(int type);

// Device platforms that a search can report; the provider picks the device class by it.
enum DevicePlatform : int {
    DevicePlatformUnknown = 0,
    DevicePlatformCapbs = 4,
    DevicePlatformStaticData = 5,
};

// One device found by a search; unlike Orvand::SearchResult it has the device platform.
struct SearchResult
{
    Connection *connection = nullptr; // the connection that found it; not owned
    QString name;
    QString serialNumber;
    QString address;
    QString extra; // kept for ordering only; never persisted
    int devicePlatform = DevicePlatformUnknown;
};

using SearchResultList = QList<SearchResult>;

// Ascending by name, serial number, address and extra, each compared case-insensitively.
bool searchResultLessThan(const SearchResult &a, const SearchResult &b);

// Registers the types under the short names used in signal signatures, so that
// they can travel through queued connections. Safe to call repeatedly.
void registerConnectionMetaTypes();

} // namespace Telvix

Q_DECLARE_METATYPE(Telvix::SearchResult)
Q_DECLARE_METATYPE(Telvix::SearchResultList)
Q_DECLARE_METATYPE(Telvix::ActionType)
Q_DECLARE_METATYPE(Telvix::ErrorType)
Q_DECLARE_METATYPE(Telvix::ConnectionType)
