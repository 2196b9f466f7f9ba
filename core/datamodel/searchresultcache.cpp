/*
 * Keeps a list of search results as numbered subgroups of one settings group and reads it back.
 * Saving and loading each open their own QSettings for the organisation and share the key names
 * below, so a renamed key makes stored values unreadable. The chosen Fields value must be the same
 * on both sides for the device platform to survive the round trip.
 */
#include "searchresultcache.h"

#include <QMetaObject>
#include <QSettings>

namespace Telvix {

namespace {

const QString countKey = QStringLiteral("count");
const QString nameKey = QStringLiteral("name");
const QString serialNumberKey = QStringLiteral("serialnumber");
const QString addressKey = QStringLiteral("address");
const QString devicePlatformKey = QStringLiteral("devicePlatform");

} // namespace

SearchResultCache::SearchResultCache(const QString &organization, const QString &group, Fields fields)
    : m_organization(organization)
    , m_group(group)
    , m_fields(fields)
{
}

QString SearchResultCache::groupOf(const QMetaObject &connectionClass, QLatin1String namespacePrefix)
{
    // With the prefix "A::" a class "A::B" gives "SearchResults/B"; a class name without the
    // prefix is used whole.
    QString className = QString::fromLatin1(connectionClass.className());
    if (className.startsWith(namespacePrefix))
        className.remove(0, namespacePrefix.size());
    return QStringLiteral("SearchResults/") + className;
}

void SearchResultCache::save(const QList<CachedSearchResult> &results) const
{
    QSettings settings(m_organization, QString());
    settings.beginGroup(m_group);
    // An empty key removes everything in the current group, so entries 3 and 4 of an earlier list
    // of five cannot outlive a new list of three.
    settings.remove(QString());
    settings.setValue(countKey, results.size());
    for (int i = 0; i < results.size(); ++i) {
        const CachedSearchResult &result = results.at(i);
        settings.beginGroup(QString::number(i));
        settings.setValue(nameKey, result.name);
        settings.setValue(serialNumberKey, result.serialNumber);
        settings.setValue(addressKey, result.address);
        if (m_fields == Fields::TextsAndDevicePlatform)
            settings.setValue(devicePlatformKey, result.devicePlatform);
        settings.endGroup();
    }
    settings.endGroup();
    settings.sync();
}

QList<CachedSearchResult> SearchResultCache::load() const
{
    QSettings settings(m_organization, QString());
    settings.beginGroup(m_group);
    // A count of 5 with three subgroups reads three entries; a missing or non-numeric count gives
    // 0.
    const int count = qMin(settings.value(countKey, 0).toInt(), settings.childGroups().size());
    QList<CachedSearchResult> results;
    for (int i = 0; i < count; ++i) {
        settings.beginGroup(QString::number(i));
        CachedSearchResult result;
        result.name = settings.value(nameKey).toString();
        result.serialNumber = settings.value(serialNumberKey).toString();
        result.address = settings.value(addressKey).toString();
        // Otherwise the platform stays at its default of 0, even if the settings hold a value.
        if (m_fields == Fields::TextsAndDevicePlatform)
            result.devicePlatform = settings.value(devicePlatformKey).toInt();
        settings.endGroup();
        results.append(result);
    }
    settings.endGroup();
    return results;
}

int compareLowerCase(const QString &a, const QString &b)
{
    // QString::compare without a locale compares UTF-16 code units.
    return QString::compare(a.toLower(), b.toLower(), Qt::CaseSensitive);
}

} // namespace Telvix
