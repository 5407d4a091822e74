// Where a thread per core starts to pay for the software rasterizer: the plain
// OpenGL box (clear, draw, read-back) at the view's size and larger, drawn by
// a process of its own with the rasterizer on the calling thread alone
// (LP_NUM_THREADS=0) and with a thread per core the process may run on, the
// two in turn round by round (the driver reads its variable once a process).
// Per size (the view's and larger, and the largest the view's rule gives one
// thread on the cores in use): wall and CPU time a frame each way, and their
// ratio; and a goal per size the rule (offscreen::rasterizerThreadsFor) gives
// one thread: one thread is no slower there, in wall time, than a thread per
// core.
// Run as "--draw WIDTH HEIGHT FRAMES one|default", it is that child: it draws
// and prints "wall_ms=... cpu_ms=..." a frame.

#include "Faces.h"
#include "Process.h"
#include "ReferenceRenderer.h"
#include "Rounds.h"
#include "RoundsReporter.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <offscreen/BackSurface.h>
#include <offscreen/Context.h>
#include <offscreen/RasterizerThreads.h>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct Size
{
    std::string name;
    int width;
    int height;
};

const Size kSizes[] = {{"View", 529, 377},        {"ViewAtScale2", 1058, 754},
                       {"1280x1024", 1280, 1024}, {"ViewAtScale3", 1587, 1131},
                       {"1448x1448", 1448, 1448}, {"ViewAtScale4", 2116, 1508},
                       {"4096x4096", 4096, 4096}};

// The largest 4:3 picture the rule gives one thread on these cores, where its bound is
// put to the test; none where every picture is.
std::optional<Size> largestOneThreadPicture(int cores)
{
    const long long bound = offscreen::oneThreadPixels(cores);
    if (bound > 4096LL * 4096LL)
        return std::nullopt;
    // width * height <= 4/3 height^2 <= bound.
    const int height = static_cast<int>(std::sqrt(static_cast<double>(bound) * 3 / 4));
    return Size{"LargestOnOneThread", height * 4 / 3, height};
}

// Frames enough for about 40 million pixels a child, at least 5.
int framesFor(const Size &size)
{
    const long long pixels = static_cast<long long>(size.width) * size.height;
    return static_cast<int>(std::max(5LL, 40'000'000LL / pixels));
}

int drawChild(int width, int height, int frames, bool oneThread)
{
    // Before the display is opened: the driver reads its variable then. A thread per core
    // the process may run on, as the driver's default has it, named so whatever it counts.
    setenv("LP_NUM_THREADS", oneThread ? "0" : std::to_string(offscreen::coresInUse()).c_str(), 1);
    auto context = offscreen::Context::create(nullptr);
    if (!context)
        return 1;
    auto surface = offscreen::BackSurface::create(*context, width, height, true, nullptr);
    if (!surface)
        return 1;
    ReferenceRenderer renderer(
        surface->framebuffer(), width, height, referenceTriangles(boxFaces()),
        ReferenceRenderer::viewProjection(width, height, 0.0f, true), surface->layout());
    // The first frames compile and fault the memory in.
    for (int i = 0; i < 2; ++i)
        renderer.frame(surface->pixels());
    const Stopwatch watch;
    for (int i = 0; i < frames; ++i)
        renderer.frame(surface->pixels());
    const Cost cost = watch.stop().per(frames);
    std::printf("wall_ms=%f cpu_ms=%f\n", cost.wallMs, cost.cpuMs);
    return 0;
}

// One child's frames: its cost a frame.
Cost drawn(const Size &size, bool oneThread)
{
    Process child("/proc/self/exe",
                  {"--draw", std::to_string(size.width), std::to_string(size.height),
                   std::to_string(framesFor(size)), oneThread ? "one" : "default"},
                  true);
    const std::string report = child.readAll();
    Cost cost;
    if (!child.succeeded() ||
        std::sscanf(report.c_str(), "wall_ms=%lf cpu_ms=%lf", &cost.wallMs, &cost.cpuMs) != 2)
        throw std::runtime_error("a drawing child failed: " + report);
    return cost;
}

void oneThreadBesideOnePerCore(benchmark::State &state, const Size &size)
{
    CostSpread one, perCore, ratio;
    int round = 0;
    try {
        for (auto _ : state) {
            Cost ours, theirs;
            inTurn(round++,
                   {[&] { ours = drawn(size, true); }, [&] { theirs = drawn(size, false); }});
            state.SetIterationTime(ours.wallMs / 1e3);
            one.add(ours);
            perCore.add(theirs);
            ratio.addRatio(ours, theirs);
        }
    } catch (const std::exception &e) {
        return state.SkipWithError(e.what());
    }
    one.report(state, "one");
    perCore.report(state, "per_core");
    ratio.report(state, "ratio");
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 6 && std::strcmp(argv[1], "--draw") == 0)
        return drawChild(std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]),
                         std::strcmp(argv[5], "one") == 0);
    benchmark::Initialize(&argc, argv);
    std::map<std::string, std::vector<Figure>> figures;
    std::vector<Goal> goals;
    const int cores = offscreen::coresInUse();
    std::vector<Size> sizes(std::begin(kSizes), std::end(kSizes));
    if (const std::optional<Size> largest = largestOneThreadPicture(cores))
        sizes.insert(sizes.begin() + 1, *largest);
    for (const Size &size : sizes) {
        const std::string name = "Threads/" + size.name;
        benchmark::RegisterBenchmark(name.c_str(), oneThreadBesideOnePerCore, size)
            ->Iterations(15)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        const std::string pixels = std::to_string(size.width) + " x " + std::to_string(size.height);
        figures[name] = {{"one_wall", pixels + ", one thread, wall ms"},
                         {"per_core_wall", pixels + ", a thread per core, wall ms"},
                         {"ratio_wall", "one thread / a thread per core, wall"},
                         {"one_cpu", "one thread, CPU ms"},
                         {"per_core_cpu", "a thread per core, CPU ms"},
                         {"ratio_cpu", "one thread / a thread per core, CPU"}};
        if (offscreen::rasterizerThreadsFor(size.width, size.height, cores) == 0)
            goals.push_back(
                {name, "ratio_wall", 1.1, pixels + ": one thread (chosen) / per core, wall"});
    }
    return runRounds(figures, goals);
}
