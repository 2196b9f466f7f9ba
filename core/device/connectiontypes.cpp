#include "connectiontypes.h"

#include <QCoreApplication>

namespace Telvix {

QString connectionTypeName(int type)
{
    const char *const context = "Telvix::ConnectionType";
    switch (type) {
    case ConnectionTypeBluetooth: return QCoreApplication::translate(context, "Bluetooth");
    case ConnectionTypeBluetoothSmart: return QCoreApplication::translate(context, "Bluetooth Smart");
    case ConnectionTypeDemo: return QCoreApplication::translate(context, "Demo");
    case ConnectionTypeBluetoothSmartDongle:
        return QCoreApplication::translate(context, "Bluetooth Smart (Orvand Dongle)");
    case ConnectionTypeBluetoothSmartServiceDongle:
        return QCoreApplication::translate(context, "Bluetooth Smart (Orvand Service Dongle)");
    case ConnectionTypeFile: return QCoreApplication::translate(context, "File");
    case ConnectionTypeSerialPort: return QCoreApplication::translate(context, "Serial Port");
    case ConnectionTypeStaticData: return QCoreApplication::translate(context, "Static Data");
    default: return QCoreApplication::translate(context, "Unknown connection type");
    }
}

QString actionTypeName(int action)
{
    const char *const context = "Telvix::ActionType";
    switch (action) {
    case ActionNone: return QCoreApplication::translate(context, "Idle");
    case ActionReset: return QCoreApplication::translate(context, "Resetting");
    case ActionSearch: return QCoreApplication::translate(context, "Searching for devices");
    case ActionOpen: return QCoreApplication::translate(context, "Opening connection");
    case ActionClose: return QCoreApplication::translate(context, "Closing connection");
    case ActionWrite: return QCoreApplication::translate(context, "Writing data");
    case ActionReadCharacteristic: return QCoreApplication::translate(context, "Reading characteristic");
    case ActionWriteCharacteristic: return QCoreApplication::translate(context, "Writing characteristic");
    case ActionWriteDescriptor: return QCoreApplication::translate(context, "Writing descriptor");
    default: return QCoreApplication::translate(context, "Unknown action");
    }
}

QString errorTypeName(int error)
{
    const char *const context = "Telvix::ErrorType";
    switch (error) {
    case ErrorNone: return QCoreApplication::translate(context, "No error");
    case ErrorDongleAccess: return QCoreApplication::translate(context, "Access to dongle not possible");
    case ErrorDeviceAccess: return QCoreApplication::translate(context, "Access to device not possible");
    case ErrorInvalidData: return QCoreApplication::translate(context, "Received invalid data");
    case ErrorAlreadyOpen: return QCoreApplication::translate(context, "There is already an open connection");
    case ErrorNotOpen: return QCoreApplication::translate(context, "There is no open connection");
    case ErrorInterrupted: return QCoreApplication::translate(context, "Interruption requested");
    case ErrorNotSupported: return QCoreApplication::translate(context, "Not implemented");
    default: return QCoreApplication::translate(context, "Unknown error");
    }
}

bool searchResultLessThan(const SearchResult &a, const SearchResult &b)
{
    const QString *const left[] = {&a.name, &a.serialNumber, &a.address, &a.extra};
    const QString *const right[] = {&b.name, &b.serialNumber, &b.address, &b.extra};
    for (int i = 0; i < 4; ++i) {
        const int order = left[i]->toLower().compare(right[i]->toLower());
        if (order != 0)
            return order < 0;
    }
    return false;
}

void registerConnectionMetaTypes()
{
    qRegisterMetaType<SearchResult>();
    qRegisterMetaType<SearchResultList>();
    qRegisterMetaType<ActionType>();
    qRegisterMetaType<ConnectionType>();
    qRegisterMetaType<ErrorType>();
    qRegisterMetaType<SearchResult>("SearchResult");
    qRegisterMetaType<SearchResultList>("SearchResultList");
    qRegisterMetaType<ActionType>("ActionType");
    qRegisterMetaType<ConnectionType>("ConnectionType");
    qRegisterMetaType<ErrorType>("ErrorType");
}

} // namespace Telvix
