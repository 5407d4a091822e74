// Clear + Render + Update through the retained-mode layer beside a plain
// OpenGL program drawing the same picture, and the first picture after the
// device is made beside a later one.
//
// Each benchmark iteration is one round. Layer and reference take turns
// within a round (which goes first alternates), so a busy machine slows
// both alike; each round gives wall time and the whole process's CPU time
// (all threads: the rasterizer draws on worker threads) per frame, and the
// layer-to-reference ratio of that round. Both read back the way the driver
// reads fastest, and their pictures must be the same.
#include "BenchScenes.h"
#include "Rounds.h"
#include "RoundsReporter.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <exception>
#include <string>
#include <vector>

namespace {

bool allBlack(const std::vector<std::uint32_t> &picture)
{
    return std::all_of(picture.begin(), picture.end(),
                       [](std::uint32_t p) { return p == 0xff000000u; });
}

template <typename Scene> Cost frames(Scene &scene, int count, bool &failed)
{
    scene.makeCurrent();
    const Cost cost = timed([&] {
        for (int i = 0; i < count; ++i)
            failed = !scene.frame() || failed;
    });
    return cost.per(count);
}

void layerBesideReference(benchmark::State &state, const std::vector<Polygon> &faces,
                          int framesPerRound)
{
    try {
        LayerScene layer(faces);
        ReferenceScene reference(faces);
        CostSpread layerCost, referenceCost, ratio;
        bool failed = false;
        int round = 0;
        for (auto _ : state) {
            Cost ours, theirs;
            inTurn(round++, {[&] { ours = frames(layer, framesPerRound, failed); },
                             [&] { theirs = frames(reference, framesPerRound, failed); }});
            state.SetIterationTime(ours.wallMs / 1e3);
            layerCost.add(ours);
            referenceCost.add(theirs);
            ratio.addRatio(ours, theirs);
        }
        // A frame that failed, or another picture, is not the same job.
        if (failed) {
            state.SkipWithError("a frame failed");
            return;
        }
        if (layer.picture() != reference.picture()) {
            state.SkipWithError("the layer's picture differs from the reference's");
            return;
        }
        layerCost.report(state, "layer");
        referenceCost.report(state, "reference");
        ratio.report(state, "ratio");
    } catch (const std::exception &e) {
        state.SkipWithError(e.what());
    }
}

// From a new context to the first picture, beside a later picture of the
// same scene: the first must not pay for the driver's compiling.
void firstRender(benchmark::State &state)
{
    const std::vector<Polygon> faces = boxFaces();
    Spread create, first, later, ratio;
    try {
        for (auto _ : state) {
            const Stopwatch making;
            LayerScene scene(faces, false);
            const Cost made = making.stop();
            // Black until the first render.
            if (!allBlack(scene.picture())) {
                state.SkipWithError("the surface is not black after the device was made");
                return;
            }
            bool failed = false;
            const Cost firstCost = frames(scene, 1, failed);
            const std::vector<std::uint32_t> picture = scene.picture();
            Spread laterRound;
            for (int i = 0; i < 3; ++i)
                laterRound.add(frames(scene, 1, failed).wallMs);
            if (failed || allBlack(picture) || picture != scene.picture()) {
                state.SkipWithError("the first picture is not the later one");
                return;
            }
            state.SetIterationTime(firstCost.wallMs / 1e3);
            create.add(made.wallMs);
            first.add(firstCost.wallMs);
            later.add(laterRound.median());
            ratio.add(firstCost.wallMs / laterRound.median());
        }
    } catch (const std::exception &e) {
        state.SkipWithError(e.what());
        return;
    }
    create.report(state, "create_wall");
    first.report(state, "first_wall");
    later.report(state, "later_wall");
    ratio.report(state, "ratio_wall");
}

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    // Rounds and frames a round: enough rounds for a median, a round of at
    // least a few milliseconds.
    struct Size
    {
        const char *name;
        int faces; // 0: the viewer's box
        int rounds;
        int framesPerRound;
    };
    constexpr Size sizes[] = {{"Box", 0, 30, 10},
                              {"Mesh/100", 100, 30, 10},
                              {"Mesh/1000", 1000, 30, 10},
                              {"Mesh/10000", 10000, 30, 5},
                              {"Mesh/100000", 100000, 20, 2},
                              {"Mesh/1000000", 1000000, 21, 1}};
    const std::vector<Figure> frameFigures = {
        {"layer_wall", "layer, wall ms a frame"},
        {"reference_wall", "plain reference, wall ms a frame"},
        {"ratio_wall", "layer / reference, wall"},
        {"layer_cpu", "layer, CPU ms a frame (all threads)"},
        {"reference_cpu", "plain reference, CPU ms a frame"},
        {"ratio_cpu", "layer / reference, CPU"},
    };
    std::map<std::string, std::vector<Figure>> figures;
    for (const Size &size : sizes) {
        benchmark::RegisterBenchmark(
            size.name,
            [size](benchmark::State &state) {
                layerBesideReference(state, size.faces == 0 ? boxFaces() : gridFaces(size.faces),
                                     size.framesPerRound);
            })
            ->Iterations(size.rounds)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        figures[size.name] = frameFigures;
    }
    benchmark::RegisterBenchmark("FirstRender", firstRender)
        ->Iterations(10)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    figures["FirstRender"] = {{"create_wall", "context, surface, device and scene made, ms"},
                              {"first_wall", "first frame, ms"},
                              {"later_wall", "a later frame, ms"},
                              {"ratio_wall", "first / later"}};
    return runRounds(
        figures, {{"Mesh/1000000", "ratio_wall", 1.2, "10^6 faces: layer / plain reference, wall"},
                  {"Mesh/1000000", "ratio_cpu", 1.2, "10^6 faces: layer / plain reference, CPU"}});
}
