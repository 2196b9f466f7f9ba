// The stand-alone DATA1-to-ZIV chain against parsing and writing directly, and
// the memory of one chain converting a full memory card's worth of records.
#include "data1parser.h"
#include "dataconverterziv.h"
#include "standaloneconverterdata1ziv.h"

#include "demoanswers.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

using namespace Telvix;

namespace {

// Resident set size in KiB, from the kernel's view of this process.
double residentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6));
    }
    return 0;
}

void BM_StandaloneConvertKoronta(benchmark::State &state)
{
    const QByteArray answer = demoAnswer("measurement_KorontaSTX.txt");
    StandaloneConverterData1Ziv converter;
    QString elements;
    for (auto _ : state) {
        converter.convertToZiv(answer, elements);
        benchmark::DoNotOptimize(elements);
    }
    if (elements.isEmpty())
        state.SkipWithError("the KORONTA answer produced no measurement elements");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StandaloneConvertKoronta);

// The same output without the chain: separates the chain's own cost from the
// difference between the measurement elements and a whole document.
void BM_ParseAndWriteZivElementsKoronta(benchmark::State &state)
{
    const QByteArray answer = demoAnswer("measurement_KorontaSTX.txt");
    DataDescriptionTable table;
    table.load();
    const Data1Parser parser;
    for (auto _ : state) {
        const StructuredDataModel model(parser.parse(answer, data1Request(), table, nullptr, QString()));
        DataConverterZiv writer;
        writer.setDataSource(&model);
        benchmark::DoNotOptimize(writer.measurementElements());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ParseAndWriteZivElementsKoronta);

// One chain converting 20,000 alternating records, as for a full memory card: the
// resident size after the warm-up round and at the end must stay alike.
void BM_StandaloneMemory20000(benchmark::State &state)
{
    const QByteArray records[] = {demoAnswer("measurement_KorontaSTX.txt"), demoAnswer("measurement_Dust.txt")};
    constexpr int conversions = 20000;
    for (auto _ : state) {
        StandaloneConverterData1Ziv converter;
        QString elements;
        QStringList fuelIds;
        double afterWarmUp = 0;
        for (int i = 0; i < conversions; ++i) {
            converter.convertToZiv(records[i % 2], elements);
            converter.zivFuelIds(records[i % 2], fuelIds);
            if (i == 999)
                afterWarmUp = residentKiB();
        }
        const double atEnd = residentKiB();
        state.counters["rss_after_1000_KiB"] = afterWarmUp;
        state.counters["rss_after_20000_KiB"] = atEnd;
        state.counters["rss_growth_KiB"] = atEnd - afterWarmUp;
    }
    state.SetItemsProcessed(state.iterations() * conversions);
}
BENCHMARK(BM_StandaloneMemory20000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
