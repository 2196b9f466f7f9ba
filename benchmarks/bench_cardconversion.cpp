// A fireplace's measurements converted as Telvix_ZIV -R converts a memory card's:
// every record through the DATA1 chain into indented UTF-8 elements, with the fuel
// ids the fireplace's records name.
#include "measurementconversionqueue.h"
#include "standaloneconverterdata1ziv.h"

#include "demoanswers.h"

#include <benchmark/benchmark.h>

using namespace Telvix;

namespace {

// Sixty reports, a full card's share for a fireplace, of both recorded instruments.
Fireplace fireplaceOfBothAnswers()
{
    const QByteArray answers[] = {demoAnswer("measurement_KorontaSTX.txt"), demoAnswer("measurement_Dust.txt")};
    Fireplace fireplace;
    for (int i = 0; i < 60; ++i)
        fireplace.measurements.append(answers[i % 2]);
    return fireplace;
}

void BM_ConvertFireplaceMeasurements(benchmark::State &state)
{
    const Fireplace fireplace = fireplaceOfBothAnswers();
    StandaloneConverterData1Ziv converter;
    QByteArray room;
    qint64 bytes = 0;
    for (auto _ : state) {
        ConvertedMeasurements converted = convertMeasurements(fireplace, converter, std::move(room));
        bytes += converted.elements.size();
        room = std::move(converted.elements);
    }
    if (room.isEmpty())
        state.SkipWithError("the recorded answers produced no measurement elements");
    state.SetItemsProcessed(state.iterations() * fireplace.measurements.size());
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_ConvertFireplaceMeasurements);

} // namespace
