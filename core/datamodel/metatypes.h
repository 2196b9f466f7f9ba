#pragma once

#include <QMetaType>

#include <initializer_list>

namespace Telvix {

// Registers T for queued signals, also under the short names written in signal
// signatures: a queued signal looks its argument types up by those names. Safe to
// call repeatedly.
template <typename T>
void registerQueuedType(std::initializer_list<const char *> shortNames = {})
{
    qRegisterMetaType<T>();
    for (const char *name : shortNames)
        qRegisterMetaType<T>(name);
}

} // namespace Telvix
