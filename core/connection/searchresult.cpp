/*
 * Compares search results for equality over five fields and sorts them in place by an ordering
 * delegated to searchResultFieldsLessThan.
 */
#include "searchresult.h"

#include "searchresultcache.h"

#include <algorithm>

namespace Orvand {

bool operator==(const SearchResult &a, const SearchResult &b)
{
    return a.connection == b.connection && a.name == b.name && a.serialNumber == b.serialNumber
        && a.address == b.address && a.extra == b.extra;
}

bool searchResultLessThan(const SearchResult &a, const SearchResult &b)
{
    return Telvix::searchResultFieldsLessThan(a, b);
}

void sortSearchResults(SearchResultList &list)
{
    // std::sort is not stable: results that compare equivalent may swap places.
    std::sort(list.begin(), list.end(), searchResultLessThan);
}

} // namespace Orvand
