/*
 * A short-lived QSettings takes the value and sync() flushes it immediately.
 */
#include "storedsetting.h"

#include <QSettings>

namespace Orvand {

void storeSetting(const QString &key, const QVariant &value)
{
    QSettings settings;
    settings.setValue(key, value);
    settings.sync();
}

} // namespace Orvand
