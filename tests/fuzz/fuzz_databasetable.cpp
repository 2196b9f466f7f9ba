// DATABASE.CSV tables of a database card.
#include "customerdatabaseconvertersdcard.h"

#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

struct TableLine
{
    int index;
    QStringList fields;
};

// Every line trimmed and taken apart: slow, and plainly what a line naming a fireplace is.
std::vector<TableLine> linesTakenApart(const QString &table)
{
    std::vector<TableLine> lines;
    const QStringList rows = table.split(QLatin1Char('\n'));
    for (int index = 0; index < rows.size(); ++index) {
        const QString line = rows.at(index).trimmed();
        if (line.count(QLatin1Char(';')) != 7)
            continue;
        QStringList fields = line.split(QLatin1Char(';'));
        for (QString &field : fields)
            field = field.trimmed();
        if (!fields.first().isEmpty())
            lines.push_back({index, fields});
    }
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString table = QString::fromLatin1(reinterpret_cast<const char *>(data), int(size));
    // The lines found without taking them apart are exactly those that name a fireplace.
    const std::vector<TableLine> expected = linesTakenApart(table);
    size_t next = 0;
    Telvix::CustomerDatabaseConverterSdCard::forEachDatabaseLine(table, [&](int index, const QStringList &fields) {
        if (next >= expected.size() || expected[next].index != index || expected[next].fields != fields)
            __builtin_trap();
        ++next;
    });
    if (next != expected.size())
        __builtin_trap();
    return 0;
}
