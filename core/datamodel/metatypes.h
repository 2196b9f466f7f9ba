#pragma once

#include <QMetaType>

#include <initializer_list>

namespace Telvix {

// Registers T for queued signals, also under the short names written in signal
// signatures: a queued signal looks its argument types up by those names. Safe to
// call repeatedly. Both connection frameworks have an ActionType, an ErrorType and a
// SearchResult; in a process with both the first keeps the short name, and the
// signals that cross threads there name their types in full.
template <typename T>
void registerQueuedType(std::initializer_list<const char *> shortNames = {})
{
    const int id = qRegisterMetaType<T>();
    for (const char *name : shortNames) {
        const int known = QMetaType::type(name);
        if (known == QMetaType::UnknownType || known == id)
            qRegisterMetaType<T>(name);
    }
}

} // namespace Telvix
