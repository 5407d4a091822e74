// The running viewer's peak resident memory (VmHWM) once its first picture is
// in the view, against a bare Qt window with one button plus one EGL context,
// each a process of its own started in the same run, on the offscreen platform;
// for scale, also that bare window whose context draws one frame of the plain box.

#include "MedianReporter.h"
#include "ProbeLaunch.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <exception>

namespace {

constexpr int kRepetitions = 7;

void peakMemory(benchmark::State &state, const char *path, std::vector<std::string> arguments)
{
    for (auto _ : state) {
        try {
            const ProbeResult result = launchProbe(path, arguments);
            state.SetIterationTime(result.seconds);
            state.counters["VmHWM_kB"] = static_cast<double>(result.peakKb);
        } catch (const std::exception &e) {
            state.SkipWithError(e.what());
            break;
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RegisterBenchmark("ViewerPeakMemory", peakMemory, VIEWER_PROBE,
                                 std::vector<std::string>{"picture"})
        ->UseManualTime()
        ->Iterations(1)
        ->Repetitions(kRepetitions)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BareWindowAndContextPeakMemory", peakMemory, BARE_PROBE,
                                 std::vector<std::string>{})
        ->UseManualTime()
        ->Iterations(1)
        ->Repetitions(kRepetitions)
        ->Unit(benchmark::kMillisecond);

    benchmark::RegisterBenchmark("BareWindowAndOneFramePeakMemory", peakMemory, BARE_FRAME_PROBE,
                                 std::vector<std::string>{})
        ->UseManualTime()
        ->Iterations(1)
        ->Repetitions(kRepetitions)
        ->Unit(benchmark::kMillisecond);

    MedianReporter reporter({
        {"ViewerPeakMemory", "BareWindowAndContextPeakMemory", 1.2, "VmHWM_kB"},
        // For scale: compiling and drawing any shader once, on llvmpipe.
        {"BareWindowAndOneFramePeakMemory", "BareWindowAndContextPeakMemory", 0, "VmHWM_kB"},
        {"ViewerPeakMemory", "BareWindowAndOneFramePeakMemory", 0, "VmHWM_kB"},
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
