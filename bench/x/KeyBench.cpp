// From the hand to changed pixels on a real X server, the screen polled
// through shared memory:
// - KeyToPixels: a synthetic key (XTest) into the viewer's sx spin edit until
//   the view's pixels change (a band across its middle, where the box is), beside a minimal Qt
//   OpenGL widget drawing the same box, whose Up and Down keys move its camera as sx does and which
//   presents at once, as a GL widget does: the figure's peer. Beside them, for
//   scale, the same widget waiting before each present for the tick of a clock
//   at the screen's rate (what the viewer once did on every screen). Every key
//   of a round falls at the same place in the refresh period, a place that
//   moves across the period from round to round: a clock of the screen's rate
//   ticks at the same instants in every program, so the waiting ones wait
//   alike.
// - DragToPicture: a drag of 300 motions on the view (turning the camera) and
//   on the widget (moving its camera across), from the last motion to the
//   final picture: the last change of the pixels before they rest.
// All run at once, each in turn round by round. BOXVIEWER_BENCH_SCREEN names
// the screen in the goals ("virtual display" by default); when it is set, a
// compositing manager must own the screen's selection (scripts/bench runs the
// benchmark again under picom).

#include "Process.h"
#include "Rounds.h"
#include "RoundsReporter.h"
#include "ViewerOnScreen.h"
#include "XScreen.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vblank/VBlankClock.h>

namespace {

using namespace std::chrono_literals;

// Where the peers put their windows.
constexpr ScreenRect kWaitingPeer{40, 640, 529, 377};
constexpr ScreenRect kPeer{600, 640, 529, 377};
constexpr int kRounds = 41;
constexpr int kDragRounds = 21;
constexpr int kDragMotions = 300;
// How long the pixels rest before a drag's picture counts as its final one.
constexpr double kSettledMs = 300;
// The rate Xvfb's screen reports, which every program's clock runs at.
constexpr double kRefreshRate = 60.0;

// The band of rows across the middle of rect: what the benchmarks watch, where every step's
// change shows (the box sits in the middle), small enough to read again at once.
ScreenRect band(const ScreenRect &rect)
{
    return {rect.x, rect.y + rect.height / 2 - 8, rect.width, 16};
}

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
    const std::size_t before = area.fingerprint();
    const char *key = up ? "Up" : "Down";
    sleepUntilPhase(phase);
    const Stopwatch watch;
    screen.key(key, true);
    const bool changed =
        area.readUntil([&](const XScreen::Area &now) { return now.fingerprint() != before; }, 5s);
    const double ms = watch.stop().wallMs;
    screen.key(key, false);
    if (!changed)
        throw std::runtime_error("a key changed no pixel");
    return ms;
}

// A drag of kDragMotions pixels across the middle of rect, rightwards or back, as fast as the
// server takes it; from its last motion to the last change of area's pixels before they rest
// for kSettled.
double dragToFinalPicture(XScreen &screen, XScreen::Area &area, const ScreenRect &rect, bool right)
{
    const int y = rect.y + rect.height / 2;
    const int step = right ? 1 : -1;
    const int from = rect.x + rect.width / 2 - step * kDragMotions / 2;
    screen.press(from, y);
    for (int i = 1; i < kDragMotions; ++i)
        screen.moveTo(from + step * i, y);
    // Whatever the earlier motions drew is left behind; the last one is timed.
    std::this_thread::sleep_for(100ms);
    if (!area.read())
        throw std::runtime_error("the screen cannot be read");
    std::size_t seen = area.fingerprint();
    // A step of several pixels, so that each program's picture surely changes.
    screen.moveTo(from + step * (kDragMotions + 7), y);
    const Stopwatch watch;
    double changedMs = -1;
    for (double now = 0; changedMs < 0 || now - changedMs < kSettledMs; now = watch.stop().wallMs) {
        if (now > 10000)
            throw std::runtime_error("a drag's last motion changed no pixel");
        if (!area.read())
            throw std::runtime_error("the screen cannot be read");
        if (const std::size_t print = area.fingerprint(); print != seen) {
            seen = print;
            changedMs = watch.stop().wallMs;
        }
        std::this_thread::sleep_for(200us);
    }
    screen.release();
    return changedMs;
}

void keyToChangedPixels(benchmark::State &state, XScreen &screen)
{
    const std::unique_ptr<XScreen::Area> button = screen.area(viewer::kButton);
    const std::unique_ptr<XScreen::Area> view = screen.area(viewer::kView);
    const std::unique_ptr<XScreen::Area> waitingView = screen.area(kWaitingPeer);
    const std::unique_ptr<XScreen::Area> peerView = screen.area(kPeer);
    const std::unique_ptr<XScreen::Area> viewBand = screen.area(band(viewer::kView));
    const std::unique_ptr<XScreen::Area> waitingBand = screen.area(band(kWaitingPeer));
    const std::unique_ptr<XScreen::Area> peerBand = screen.area(band(kPeer));
    if (!button || !view || !waitingView || !peerView || !viewBand || !waitingBand || !peerBand)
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
                                 viewerMs = keyToPixels(screen, *viewBand, viewer::kSxX,
                                                        viewer::kSxY, up, phase);
                             },
                             [&] {
                                 const auto [x, y] = at(kWaitingPeer);
                                 waitingMs = keyToPixels(screen, *waitingBand, x, y, up, phase);
                             },
                             [&] {
                                 const auto [x, y] = at(kPeer);
                                 peerMs = keyToPixels(screen, *peerBand, x, y, up, phase);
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

void dragToPicture(benchmark::State &state, XScreen &screen)
{
    const std::unique_ptr<XScreen::Area> button = screen.area(viewer::kButton);
    const std::unique_ptr<XScreen::Area> view = screen.area(viewer::kView);
    const std::unique_ptr<XScreen::Area> peerView = screen.area(kPeer);
    const std::unique_ptr<XScreen::Area> viewBand = screen.area(band(viewer::kView));
    const std::unique_ptr<XScreen::Area> peerBand = screen.area(band(kPeer));
    if (!button || !view || !peerView || !viewBand || !peerBand)
        return state.SkipWithError("no shared image for the screen");
    Spread ours, peer, ratio;
    try {
        Process program(BOXVIEWER_EXECUTABLE, {});
        Process widget(GL_WIDGET_BOX, {std::to_string(kPeer.x), std::to_string(kPeer.y)});
        const auto black = [](const XScreen::Area &a) { return a.allBlack(4); };
        const auto drawn = [](const XScreen::Area &a) { return !a.allBlack(4); };
        if (!button->readUntil(viewer::buttonDrawn, 20s) || !view->readUntil(black, 20s))
            throw std::runtime_error("the viewer's view never initialised");
        screen.click(viewer::kButtonX, viewer::kButtonY);
        if (!view->readUntil(drawn, 10s) || !peerView->readUntil(drawn, 20s))
            throw std::runtime_error("a view drew nothing");
        // A step of sx puts the camera at the origin's side, the box in the middle of the
        // view, where the drag turns the camera about it.
        keyToPixels(screen, *viewBand, viewer::kSxX, viewer::kSxY, true, 0);
        int round = 0;
        for (auto _ : state) {
            const bool right = round % 2 == 0;
            double viewerMs = 0, peerMs = 0;
            inTurn(round++,
                   {[&] { viewerMs = dragToFinalPicture(screen, *viewBand, viewer::kView, right); },
                    [&] { peerMs = dragToFinalPicture(screen, *peerBand, kPeer, right); }});
            state.SetIterationTime(viewerMs / 1e3);
            ours.add(viewerMs);
            peer.add(peerMs);
            ratio.add(viewerMs / peerMs);
        }
    } catch (const std::exception &e) {
        return state.SkipWithError(e.what());
    }
    ours.report(state, "viewer");
    peer.report(state, "peer");
    ratio.report(state, "ratio");
}

std::string onScreen()
{
    const char *screen = std::getenv("BOXVIEWER_BENCH_SCREEN");
    return screen && *screen ? screen : "virtual display";
}

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    const std::unique_ptr<XScreen> screen = XScreen::openFor("key_bench");
    if (!screen)
        return 1;
    if (std::getenv("BOXVIEWER_BENCH_SCREEN") &&
        !screen->waitForCompositingManager(std::chrono::seconds(20))) {
        std::fprintf(stderr, "key_bench: no compositing manager owns the screen's selection\n");
        return 1;
    }
    benchmark::RegisterBenchmark("KeyToPixels", keyToChangedPixels, std::ref(*screen))
        ->Iterations(kRounds)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("DragToPicture", dragToPicture, std::ref(*screen))
        ->Iterations(kDragRounds)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    const std::string where = ", " + onScreen();
    return runRounds(
        {{"KeyToPixels",
          {{"viewer", "viewer: key in sx to changed pixels, ms"},
           {"peer", "GL widget presenting at once, ms"},
           {"waiting", "GL widget waiting for a tick, ms"},
           {"over_peer", "viewer / widget presenting at once"},
           {"ratio", "viewer / widget waiting for a tick"}}},
         {"DragToPicture",
          {{"viewer", "viewer: last motion to final picture, ms"},
           {"peer", "GL widget: the same, ms"},
           {"ratio", "viewer / GL widget"}}}},
        {{"KeyToPixels", "over_peer", 0.6, "key -> changed pixels / GL widget" + where},
         {"DragToPicture", "ratio", 0.6, "last drag motion -> final picture / GL widget" + where}});
}
