#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

namespace Orvand {

class ConnectionModel;

// One device found by a connection's search.
struct SearchResult
{
    ConnectionModel *connection = nullptr; // the connection that found it; not owned
    QString name;                          // shown to the user
    QString serialNumber;                  // or a placeholder of the connection kind
    QString address;                       // what open and write need to reach the device
    QString extra;                         // not shown, not persisted, but part of the ordering
};

bool operator==(const SearchResult &a, const SearchResult &b);
inline bool operator!=(const SearchResult &a, const SearchResult &b) { return !(a == b); }

// Orders by name, serial number, address and extra, each compared in lower case by
// UTF-16 code units, so the list does not depend on the user's locale.
bool searchResultLessThan(const SearchResult &a, const SearchResult &b);

using SearchResultList = QList<SearchResult>;

void sortSearchResults(SearchResultList &list);

} // namespace Orvand

Q_DECLARE_METATYPE(Orvand::SearchResult)
Q_DECLARE_METATYPE(Orvand::SearchResultList)
