#include "searchresult.h"

#include <algorithm>

namespace Orvand {

namespace {

int compareLowerCase(const QString &a, const QString &b)
{
    // QString::compare without a locale compares UTF-16 code units.
    return QString::compare(a.toLower(), b.toLower(), Qt::CaseSensitive);
}

} // namespace

bool operator==(const SearchResult &a, const SearchResult &b)
{
    return a.connection == b.connection && a.name == b.name && a.serialNumber == b.serialNumber
        && a.address == b.address && a.extra == b.extra;
}

bool searchResultLessThan(const SearchResult &a, const SearchResult &b)
{
    const std::pair<const QString &, const QString &> fields[] = {
        {a.name, b.name}, {a.serialNumber, b.serialNumber}, {a.address, b.address}, {a.extra, b.extra}};
    for (const auto &field : fields) {
        const int order = compareLowerCase(field.first, field.second);
        if (order != 0)
            return order < 0;
    }
    return false;
}

void sortSearchResults(SearchResultList &list)
{
    std::sort(list.begin(), list.end(), searchResultLessThan);
}

} // namespace Orvand
