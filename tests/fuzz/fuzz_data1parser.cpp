// DATA1 answers of any shape through the parser and on into the ZIV writer, whose
// document must always be well formed.
#include "data1parser.h"
#include "dataconverterziv.h"

#include <QXmlStreamReader>

#include <cstddef>
#include <cstdlib>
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
    // Whatever the instrument sent, the document must stay readable XML.
    QXmlStreamReader reader(converter.convertedData());
    while (!reader.atEnd())
        reader.readNext();
    if (reader.hasError())
        std::abort();
    return 0;
}
