// PcToInstrument, TransmissionInfo and SingleStart files as the office software might send them.
#include "customerdatabaseconverterzivdata.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    Telvix::CustomerDatabaseConverterZivData reader;
    if (!reader.readDevice(buffer, QStringLiteral("PcToInstrument")) && !reader.customers.isEmpty())
        __builtin_trap(); // a refused document must leave nothing behind
    reader.fireplaceCount();
    return 0;
}
