// The running viewer's peak resident memory (VmHWM) once its first picture is
// in the view, against a bare Qt window with one button plus one EGL context,
// each a process of its own started in the same run, on the offscreen platform;
// for scale, also that bare window whose context draws one frame of the plain box.

#include "MedianReporter.h"
#include "ProbeLaunch.h"

#include <benchmark/benchmark.h>
#include <cstdlib>

namespace {

constexpr int kRepetitions = 7;

} // namespace

int main(int argc, char **argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    registerProbe("ViewerPeakMemory", VIEWER_PROBE, {"picture"}, kRepetitions);
    registerProbe("BareWindowAndContextPeakMemory", BARE_PROBE, {}, kRepetitions);
    registerProbe("BareWindowAndOneFramePeakMemory", BARE_FRAME_PROBE, {}, kRepetitions);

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
