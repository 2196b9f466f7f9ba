// DATA1 answers of any shape through the parser and on into the ZIV writer.
#include "data1parser.h"
#include "dataconverterziv.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const Telvix::DataDescriptionTable table = [] {
        Telvix::DataDescriptionTable loaded;
        loaded.load();
        return loaded;
    }();
    const QByteArray answer(reinterpret_cast<const char *>(data), int(size));
    const Telvix::StructuredDataModel model(
        Telvix::Data1Parser().parse(answer, Telvix::data1Request(), table, nullptr, QString()));
    Telvix::DataConverterZiv converter;
    converter.setDataSource(&model);
    converter.measurementElements();
    converter.fuelIds();
    converter.convertedData();
    return 0;
}
