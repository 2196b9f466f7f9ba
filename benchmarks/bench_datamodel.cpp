// Parsing and ZIV writing of the recorded KORONTA answer.
#include "data1parser.h"
#include "dataconverterziv.h"

#include <QFile>

#include <benchmark/benchmark.h>

using namespace Telvix;

namespace {

QByteArray korontaAnswer()
{
    // An unreadable file gives an empty array instead of an error, so the benchmarks then time the
    // handling of an empty answer.
    QFile file(QStringLiteral(TELVIX_DEMODATA_DIR "/measurement_KorontaSTX.txt"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void BM_ParseKoronta(benchmark::State &state)
{
    const QByteArray answer = korontaAnswer();
    DataDescriptionTable table;
    // Loaded before the loop, so the time for the table stays out of the result.
    table.load();
    const Data1Parser parser;
    for (auto _ : state)
        benchmark::DoNotOptimize(parser.parse(answer, data1Request(), table, nullptr, QString()));
    // One item is one answer, so items per second reads as answers per second.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ParseKoronta);

void BM_ParseAndWriteZivKoronta(benchmark::State &state)
{
    const QByteArray answer = korontaAnswer();
    DataDescriptionTable table;
    table.load();
    const Data1Parser parser;
    for (auto _ : state) {
        // Built anew in the loop because parsing belongs to this measurement. The model is
        // declared before the converter that points to it and so outlives it.
        const StructuredDataModel model(parser.parse(answer, data1Request(), table, nullptr, QString()));
        DataConverterZiv converter;
        converter.setDataSource(&model);
        benchmark::DoNotOptimize(converter.convertedData());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ParseAndWriteZivKoronta);

// The document alone, from one parsed set: where the writing's time goes.
void BM_WriteZivKoronta(benchmark::State &state)
{
    const QByteArray answer = korontaAnswer();
    DataDescriptionTable table;
    table.load();
    const StructuredDataModel model(Data1Parser().parse(answer, data1Request(), table, nullptr, QString()));
    for (auto _ : state) {
        // A fresh converter for each pass keeps state held in a converter from making later passes
        // cheaper.
        DataConverterZiv converter;
        converter.setDataSource(&model);
        benchmark::DoNotOptimize(converter.convertedData());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WriteZivKoronta);

} // namespace
