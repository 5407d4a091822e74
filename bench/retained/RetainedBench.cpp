// Clear + Render + Update through the retained-mode layer beside a plain
// OpenGL program drawing the same picture, and the first picture after the
// device is made beside a later one.
//
// Each benchmark iteration is one round. Layer and reference take turns
// within a round (which goes first alternates), so a busy machine slows
// both alike; each round gives wall time and the whole process's CPU time
// (all threads: the rasterizer draws on worker threads), and the counters
// are the minimum, median and maximum over the rounds, in milliseconds per
// frame, with the layer-to-reference ratio of each round. The Time column is
// the layer's wall time per frame.
#include "BenchScenes.h"
#include "Rounds.h"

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
    const Stopwatch watch;
    for (int i = 0; i < count; ++i)
        failed = !scene.frame() || failed;
    Cost cost = watch.stop();
    cost.wallMs /= count;
    cost.cpuMs /= count;
    return cost;
}

void layerBesideReference(benchmark::State &state, const std::vector<Polygon> &faces,
                          int framesPerRound)
{
    try {
        LayerScene layer(faces);
        ReferenceScene reference(faces);
        Spread layerWall, layerCpu, referenceWall, referenceCpu, ratioWall, ratioCpu;
        bool failed = false;
        int round = 0;
        for (auto _ : state) {
            Cost ours, theirs;
            if (round++ % 2 == 0) {
                ours = frames(layer, framesPerRound, failed);
                theirs = frames(reference, framesPerRound, failed);
            } else {
                theirs = frames(reference, framesPerRound, failed);
                ours = frames(layer, framesPerRound, failed);
            }
            state.SetIterationTime(ours.wallMs / 1e3);
            layerWall.add(ours.wallMs);
            layerCpu.add(ours.cpuMs);
            referenceWall.add(theirs.wallMs);
            referenceCpu.add(theirs.cpuMs);
            ratioWall.add(ours.wallMs / theirs.wallMs);
            ratioCpu.add(ours.cpuMs / theirs.cpuMs);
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
        layerWall.report(state, "layer_wall");
        referenceWall.report(state, "ref_wall");
        ratioWall.report(state, "ratio_wall");
        layerCpu.report(state, "layer_cpu");
        referenceCpu.report(state, "ref_cpu");
        ratioCpu.report(state, "ratio_cpu");
        state.counters["faces"] = static_cast<double>(faces.size());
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

// The usual console output, counting the benchmarks that failed to measure
// what they name, so the run can end with a failure.
class FailureCountingReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs)
            m_failed += run.error_occurred ? 1 : 0;
        ConsoleReporter::ReportRuns(runs);
    }
    int failed() const { return m_failed; }

private:
    int m_failed = 0;
};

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
    }
    benchmark::RegisterBenchmark("FirstRender", firstRender)
        ->Iterations(10)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    FailureCountingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.failed() == 0 ? 0 : 1;
}
