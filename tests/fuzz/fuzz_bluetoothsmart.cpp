// What the radio adapter sends, of any shape: the discovery parser, the test for a
// connection in data mode and the answer framing of every instrument generation.
// Every found device must come from a discovery line, and a complete frame's payload
// must lie inside the buffer.
#include "connectionbluetoothsmart.h"
#include "data1framing.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray received(reinterpret_cast<const char *>(data), int(size));

    const Orvand::SearchResultList devices = Orvand::ConnectionBluetoothSmart::parseDiscovery(received);
    if (devices.size() > received.count("DISCOVERY,6"))
        std::abort();
    for (const Orvand::SearchResult &device : devices) {
        // The name ends at the first underscore; the serial number follows it.
        if (device.name.contains(QLatin1Char('_')))
            std::abort();
    }
    Orvand::ConnectionBluetoothSmart::isConnected(received);

    for (const Telvix::Data1Dialect dialect :
         {Telvix::Data1Dialect::Current, Telvix::Data1Dialect::LegacyCrLf, Telvix::Data1Dialect::LegacyLf}) {
        quint16 length = 0;
        if (!Telvix::isFrameComplete(received, dialect, length))
            continue;
        const QByteArray payload = Telvix::framePayload(received, length);
        if (payload.size() != int(length) && dialect != Telvix::Data1Dialect::LegacyLf)
            std::abort();
        if (payload.size() > received.size())
            std::abort();
    }
    return 0;
}
