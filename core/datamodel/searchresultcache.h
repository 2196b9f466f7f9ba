#pragma once

#include <QLatin1String>
#include <QList>
#include <QString>

struct QMetaObject;

namespace Telvix {

// One entry of the search-result cache, whichever program's search found it.
struct CachedSearchResult
{
    QString name;
    QString serialNumber;
    QString address;
    int devicePlatform = 0;
};

// The search results a connection kind found last, kept in the organisation-wide
// settings (empty application name) so that the next start offers them before any
// search. Both programs share the store, each under its own connection class names:
//     SearchResults/<class>/count
//     SearchResults/<class>/<i>/name, serialnumber, address[, devicePlatform]
class SearchResultCache
{
public:
    // Only the console program stores the device platform; the live program's entries have none.
    enum class Fields { Texts, TextsAndDevicePlatform };

    SearchResultCache(const QString &organization, const QString &group, Fields fields);

    // "SearchResults/" + the class name without the program's namespace prefix.
    static QString groupOf(const QMetaObject &connectionClass, QLatin1String namespacePrefix);

    // Replaces the group's keys and writes them to storage at once.
    void save(const QList<CachedSearchResult> &results) const;
    // The entries in stored order. A damaged "count" is limited to the stored entries,
    // so it can neither make the caller read millions of empty ones nor go negative.
    QList<CachedSearchResult> load() const;

private:
    QString m_organization;
    QString m_group;
    Fields m_fields;
};

// The order both programs show search results in: by name, serial number, address
// and extra, each compared in lower case by UTF-16 code units (no locale).
int compareLowerCase(const QString &a, const QString &b);

template <typename Result>
bool searchResultFieldsLessThan(const Result &a, const Result &b)
{
    for (QString Result::*field : {&Result::name, &Result::serialNumber, &Result::address, &Result::extra}) {
        const int order = compareLowerCase(a.*field, b.*field);
        if (order != 0)
            return order < 0;
    }
    return false;
}

} // namespace Telvix
