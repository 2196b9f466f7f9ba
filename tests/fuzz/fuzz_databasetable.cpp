// DATABASE.CSV tables of a database card.
#include "customerdatabaseconvertersdcard.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString table = QString::fromLatin1(reinterpret_cast<const char *>(data), int(size));
    int lastIndex = -1;
    Telvix::CustomerDatabaseConverterSdCard::forEachDatabaseLine(table, [&](int index, const QStringList &fields) {
        // Eight trimmed fields with a first one, lines in ascending order.
        if (fields.size() != 8 || fields.first().isEmpty() || index <= lastIndex)
            __builtin_trap();
        lastIndex = index;
    });
    return 0;
}
