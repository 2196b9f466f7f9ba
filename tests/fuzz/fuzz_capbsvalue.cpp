// Value answers of any length and content for every probe type, read in the
// type's byte order and turned into data items.
#include "devicecapbs.h"
#include "gattidentifiers.h"

#include <QCoreApplication>

#include <cstddef>
#include <cstdint>
#include <iterator>

namespace {

class ProbeUnderTest : public Telvix::DeviceCapbs
{
public:
    ProbeUnderTest()
        : DeviceCapbs(nullptr, QString())
    {
    }
    using DeviceCapbs::onCapbsValue;
    using DeviceCapbs::onDeviceInformation;
};

const char *const typeIds[] = {"110", "120", "130", "210", "211", "220", "230", "235", "240",
                               "250", "280", "310", "320", "322", "333", "335", "340", "341",
                               "342", "360", "361", "362", "370", "410", "420", "999"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_capbsvalue";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static ProbeUnderTest probe;
    if (size == 0)
        return 0;

    // The first byte picks the probe type, the rest is the answer.
    const char *const typeId = typeIds[data[0] % std::size(typeIds)];
    probe.requestDeviceData();
    probe.onDeviceInformation(QByteArray("0123456789") + typeId, nullptr, QString(),
                              Telvix::Gatt::serialNumberCharacteristic);
    const QByteArray answer(reinterpret_cast<const char *>(data + 1), int(size - 1));
    probe.requestMeasurementData();
    probe.onCapbsValue(answer, nullptr, QString(), Telvix::Gatt::capbsValue0Characteristic);

    // Status and extra bytes are where the layout puts them, zero where the answer ends.
    const QByteArray padded = answer.leftJustified(22, '\0');
    for (int slot = 0; slot < 4; ++slot) {
        if (probe.status(0, slot) != quint8(padded.at(16 + slot)))
            __builtin_trap();
    }
    if (probe.extra1() != quint8(padded.at(20)) || probe.extra2() != quint8(padded.at(21)))
        __builtin_trap();

    // One item for the application and one per shown slot, each with a text.
    const Telvix::CapbsTypeDescription type = probe.typeDescription();
    int shown = 0;
    for (const Telvix::CapbsValueDescription &value : type.values)
        shown += value.visible ? 1 : 0;
    const Telvix::DataMultiHash items = probe.measurementData();
    if (items.size() != 1 + shown)
        __builtin_trap();
    for (const Telvix::DataItem &item : items) {
        if (item.value.isEmpty() || (item.index != 100 && (item.index < 110 || item.index > 113)))
            __builtin_trap();
    }
    return 0;
}
