// Peak resident memory (VmHWM) of the running viewer once its first picture is
// in the view, beside a bare Qt window with one button whose one EGL context
// draws and reads back one frame of the plain box, and, for scale, the bare
// window with a context that draws nothing. Each a process of its own, started
// in turn round by round, on the offscreen platform.

#include "ProbeLaunch.h"
#include "Rounds.h"
#include "RoundsReporter.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <exception>

namespace {

void peakMemory(benchmark::State &state)
{
    Spread viewer, bareFrame, bare, ratio;
    int round = 0;
    try {
        for (auto _ : state) {
            ProbeResult ours, frame, context;
            inTurn(round++, {[&] { ours = launchProbe(VIEWER_PROBE, {"picture"}); },
                             [&] { frame = launchProbe(BARE_FRAME_PROBE); },
                             [&] { context = launchProbe(BARE_PROBE); }});
            state.SetIterationTime(ours.seconds);
            viewer.add(static_cast<double>(ours.peakKb) / 1024.0);
            bareFrame.add(static_cast<double>(frame.peakKb) / 1024.0);
            bare.add(static_cast<double>(context.peakKb) / 1024.0);
            ratio.add(static_cast<double>(ours.peakKb) / static_cast<double>(frame.peakKb));
        }
    } catch (const std::exception &e) {
        return state.SkipWithError(e.what());
    }
    viewer.report(state, "viewer");
    bareFrame.report(state, "bare_frame");
    bare.report(state, "bare");
    ratio.report(state, "ratio");
}

} // namespace

int main(int argc, char **argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RegisterBenchmark("PeakMemory", peakMemory)
        ->Iterations(9)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    return runRounds(
        {{"PeakMemory",
          {{"viewer", "viewer with its first picture, MiB"},
           {"bare_frame", "bare window, one context, one frame, MiB"},
           {"bare", "bare window and a context (for scale), MiB"},
           {"ratio", "viewer / bare window drawing one frame"}}}},
        {{"PeakMemory", "ratio", 1.05, "peak memory / bare window drawing one frame"}});
}
