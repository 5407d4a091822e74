// Reading a spin edit's text, 1 Ki to 4 Mi characters of leading zeros before
// one digit: one pass, so the time per character stays flat and the fitted
// complexity is O(N).

#include <QString>
#include <benchmark/benchmark.h>
#include <toolkit/SpinText.h>

namespace {

void BM_ReadSpinText(benchmark::State &state)
{
    const auto length = static_cast<qsizetype>(state.range(0));
    const QString text = QString(length - 1, u'0') + u'5';
    for (auto _ : state) {
        std::int32_t value = readSpinValue(text, 0);
        benchmark::DoNotOptimize(value);
    }
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReadSpinText)->RangeMultiplier(8)->Range(1 << 10, 1 << 22)->Complexity(benchmark::oN);

} // namespace

BENCHMARK_MAIN();
