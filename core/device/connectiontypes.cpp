/*
 * Gives connection types their display text, orders search results and registers the types that
 * signals carry. The registration has to run before the first queued delivery of such a type,
 * because Qt copies queued arguments through the meta-type system.
 */
#include "connectiontypes.h"

#include "metatypes.h"
#include "searchresultcache.h"

#include <QCoreApplication>

namespace Telvix {

QString connectionTypeName(int type)
{
    // This string is part of the key under which translations are looked up; with a changed
    // context the existing translations no longer match and the English text appears.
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
    // ConnectionTypeNone has no case of its own and ends here as well.
    default: return QCoreApplication::translate(context, "Unknown connection type");
    }
}

bool searchResultLessThan(const SearchResult &a, const SearchResult &b)
{
    return searchResultFieldsLessThan(a, b);
}

void registerConnectionMetaTypes()
{
    registerQueuedType<SearchResult>({"SearchResult"});
    registerQueuedType<SearchResultList>({"SearchResultList"});
    registerQueuedType<ActionType>({"ActionType"});
    registerQueuedType<ConnectionType>({"ConnectionType"});
    registerQueuedType<ErrorType>({"ErrorType"});
}

} // namespace Telvix
