// Measurement report files: the item and DATA1 block extraction and the date forms.
#include "cardfiles.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray report(reinterpret_cast<const char *>(data), int(size));
    for (const char *id : {"1", "240", "241", "244", "248"})
        Telvix::parseCardDate(Telvix::extractItem(report, id));
    QByteArray data1;
    if (Telvix::extractData1(report, data1) && data1.size() > report.size())
        __builtin_trap(); // the record is always a part of the report
    return 0;
}
