// Process start to the initialised view, and to the first picture after a
// "Render + Flip", against a bare Qt window with one button plus one EGL
// context, all in the same run, on the offscreen platform. Beside them, for
// scale, the bare window whose context draws one frame of the plain box.

#include "MedianReporter.h"
#include "ProbeLaunch.h"

#include <benchmark/benchmark.h>
#include <cstdlib>

namespace {

constexpr int kRepetitions = 15;

} // namespace

int main(int argc, char **argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    registerProbe("StartupToInitialisedView", VIEWER_PROBE, {}, kRepetitions);
    registerProbe("StartupToFirstPicture", VIEWER_PROBE, {"picture"}, kRepetitions);
    registerProbe("BareWindowAndContext", BARE_PROBE, {}, kRepetitions);
    registerProbe("BareWindowAndOneFrame", BARE_FRAME_PROBE, {}, kRepetitions);

    MedianReporter reporter({
        {"StartupToInitialisedView", "BareWindowAndContext", 1.3, {}},
        {"StartupToFirstPicture", "BareWindowAndContext", 1.3, {}},
        // For scale: what the plain OpenGL box costs to compile and draw once
        // on top of the bare window, beside the viewer's first picture.
        {"BareWindowAndOneFrame", "BareWindowAndContext", 0, {}},
        {"StartupToFirstPicture", "BareWindowAndOneFrame", 0, {}},
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
