#pragma once

#include <QString>
#include <QVariant>

namespace Orvand {

// Writes one value of the program's settings to storage at once, so that a choice
// survives a crash or a second instance reading the settings.
void storeSetting(const QString &key, const QVariant &value);

} // namespace Orvand
