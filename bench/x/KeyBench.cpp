// From a key to changed pixels on a real X server: a synthetic key (XTest)
// into the viewer's sx spin edit, the screen polled through shared memory
// until the view's pixels change; beside the same figure for a minimal Qt
// OpenGL widget drawing the same box, whose Up and Down keys move its camera
// as sx does. The viewer waits for the next vertical blank before it
// presents; so does one peer, on the viewer's own clock, and that is the
// figure's peer; another presents at once, for scale. The three run at once,
// each key in turn round by round. Every key of a round falls at the same
// place in the refresh period, a place that moves across the period from
// round to round: a clock of the screen's rate ticks at the same instants in
// every program, so the three wait alike and a round's ratios compare like
// with like.

#include "Process.h"
#include "Rounds.h"
#include "RoundsReporter.h"
#include "ViewerOnScreen.h"
#include "XScreen.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vblank/VBlankClock.h>

namespace {

using namespace std::chrono_literals;

// Where the peers put their windows.
constexpr ScreenRect kWaitingPeer{40, 640, 529, 377};
constexpr ScreenRect kPeer{600, 640, 529, 377};
constexpr int kRounds = 41;
// The rate Xvfb's screen reports, which every program's clock runs at.
constexpr double kRefreshRate = 60.0;

// Sleeps until phase (0 to 1) of the refresh period after its next tick.
void sleepUntilPhase(double phase)
{
    const vblank::VBlankClock clock(kRefreshRate);
    const auto now = vblank::VBlankClock::Clock::now();
    std::this_thread::sleep_until(
        now + clock.untilNextTick(now) +
        std::chrono::duration_cast<vblank::VBlankClock::Clock::duration>(clock.period() * phase));
}

// Clicks at focus (giving that window and control the keyboard), then times
// a key, pressed at phase of the refresh period, from its press to the first
// change of area's pixels.
double keyToPixels(XScreen &screen, XScreen::Area &area, int focusX, int focusY, bool up,
                   double phase)
{
    screen.click(focusX, focusY);
    // Whatever the click itself repaints is done before the key.
    std::this_thread::sleep_for(100ms);
    if (!area.read())
        throw std::runtime_error("the screen cannot be read");
    const std::vector<std::uint32_t> before = area.pixels();
    const char *key = up ? "Up" : "Down";
    sleepUntilPhase(phase);
    const Stopwatch watch;
    screen.key(key, true);
    const bool changed =
        area.readUntil([&](const XScreen::Area &now) { return !now.holds(before); }, 5s);
    const double ms = watch.stop().wallMs;
    screen.key(key, false);
    if (!changed)
        throw std::runtime_error("a key changed no pixel");
    return ms;
}

void keyToChangedPixels(benchmark::State &state, XScreen &screen)
{
    const std::unique_ptr<XScreen::Area> button = screen.area(viewer::kButton);
    const std::unique_ptr<XScreen::Area> view = screen.area(viewer::kView);
    const std::unique_ptr<XScreen::Area> waitingView = screen.area(kWaitingPeer);
    const std::unique_ptr<XScreen::Area> peerView = screen.area(kPeer);
    if (!button || !view || !waitingView || !peerView)
        return state.SkipWithError("no shared image for the screen");
    Spread ours, waiting, peer, ratio, overPeer;
    try {
        Process program(BOXVIEWER_EXECUTABLE, {});
        Process waitingWidget(GL_WIDGET_BOX, {"wait", std::to_string(kWaitingPeer.x),
                                              std::to_string(kWaitingPeer.y)});
        Process widget(GL_WIDGET_BOX, {std::to_string(kPeer.x), std::to_string(kPeer.y)});
        // The viewer's window drawn, its view turned from the button face to
        // black (initialised), then its first picture; the widgets' first
        // pictures.
        const auto black = [](const XScreen::Area &a) { return a.allBlack(4); };
        const auto drawn = [](const XScreen::Area &a) { return !a.allBlack(4); };
        if (!button->readUntil(viewer::buttonDrawn, 20s) || !view->readUntil(black, 20s))
            throw std::runtime_error("the viewer's view never initialised");
        screen.click(viewer::kButtonX, viewer::kButtonY);
        if (!view->readUntil(drawn, 10s))
            throw std::runtime_error("Render + Flip drew nothing");
        if (!waitingView->readUntil(drawn, 20s) || !peerView->readUntil(drawn, 20s))
            throw std::runtime_error("an OpenGL widget drew nothing at its place");
        const auto at = [](const ScreenRect &r) {
            return std::pair{r.x + r.width / 2, r.y + r.height / 2};
        };
        int round = 0;
        for (auto _ : state) {
            const bool up = round % 2 == 0;
            const double phase = static_cast<double>(round * 7 % kRounds) / kRounds;
            double viewerMs = 0, waitingMs = 0, peerMs = 0;
            inTurn(round++, {[&] {
                                 viewerMs = keyToPixels(screen, *view, viewer::kSxX, viewer::kSxY,
                                                        up, phase);
                             },
                             [&] {
                                 const auto [x, y] = at(kWaitingPeer);
                                 waitingMs = keyToPixels(screen, *waitingView, x, y, up, phase);
                             },
                             [&] {
                                 const auto [x, y] = at(kPeer);
                                 peerMs = keyToPixels(screen, *peerView, x, y, up, phase);
                             }});
            state.SetIterationTime(viewerMs / 1e3);
            ours.add(viewerMs);
            waiting.add(waitingMs);
            peer.add(peerMs);
            ratio.add(viewerMs / waitingMs);
            overPeer.add(viewerMs / peerMs);
        }
    } catch (const std::exception &e) {
        return state.SkipWithError(e.what());
    }
    ours.report(state, "viewer");
    waiting.report(state, "waiting");
    peer.report(state, "peer");
    ratio.report(state, "ratio");
    overPeer.report(state, "over_peer");
}

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    const std::unique_ptr<XScreen> screen = XScreen::openFor("key_bench");
    if (!screen)
        return 1;
    benchmark::RegisterBenchmark("KeyToPixels", keyToChangedPixels, std::ref(*screen))
        ->Iterations(kRounds)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    return runRounds({{"KeyToPixels",
                       {{"viewer", "viewer: key in sx to changed pixels, ms"},
                        {"waiting", "GL widget waiting for the same tick, ms"},
                        {"peer", "GL widget presenting at once, ms"},
                        {"ratio", "viewer / widget waiting for the tick"},
                        {"over_peer", "viewer / widget presenting at once"}}}},
                     {{"KeyToPixels", "ratio", 1.0,
                       "key -> changed pixels / GL widget waiting for the same tick"}});
}
