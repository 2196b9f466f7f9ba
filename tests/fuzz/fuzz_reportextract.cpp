// Measurement report files: the item and DATA1 block extraction and the date forms.
#include "cardfiles.h"

#include <cstddef>
#include <cstdint>
#include <iterator>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray report(reinterpret_cast<const char *>(data), int(size));
    Telvix::ReportItem items[] = {"1", "240", "241", "244", "248"};
    Telvix::findItems(report, items, int(std::size(items)));
    for (const Telvix::ReportItem &item : items) {
        if (item.value.isFound() && (item.value.begin < report.constData()
                                     || item.value.begin + item.value.size > report.constData() + report.size()))
            __builtin_trap(); // a value is always a part of the report
        Telvix::parseCardDate(item.value.text());
    }
    QByteArray data1;
    if (Telvix::extractData1(report, data1) && data1.size() > report.size())
        __builtin_trap(); // the record is always a part of the report
    return 0;
}
