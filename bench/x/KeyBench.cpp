// From a key to changed pixels on a real X server: a synthetic key (XTest)
// into the viewer's sx spin edit, the screen polled through shared memory
// until the view's pixels change; beside the same figure for a minimal Qt
// OpenGL widget drawing the same box, whose Up and Down keys move its camera
// as sx does. Both programs run at once, each key in turn round by round.
// The viewer waits for the vertical blank before it presents, as it always
// does; the widget's buffer swap on this server does not.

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

namespace {

using namespace std::chrono_literals;

// Where the peer puts its window.
constexpr ScreenRect kPeer{40, 640, 529, 377};

// Clicks at focus (giving that window and control the keyboard), then times
// a key from its press to the first change of area's pixels.
double keyToPixels(XScreen &screen, XScreen::Area &area, int focusX, int focusY, bool up,
                   std::chrono::milliseconds pause)
{
    screen.click(focusX, focusY);
    // Whatever the click itself repaints is done before the key.
    std::this_thread::sleep_for(pause);
    if (!area.read())
        throw std::runtime_error("the screen cannot be read");
    const std::vector<std::uint32_t> before = area.pixels();
    const char *key = up ? "Up" : "Down";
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
    const std::unique_ptr<XScreen::Area> peerView = screen.area(kPeer);
    if (!button || !view || !peerView)
        return state.SkipWithError("no shared image for the screen");
    Spread ours, peer, ratio;
    try {
        Process program(BOXVIEWER_EXECUTABLE, {});
        Process widget(GL_WIDGET_BOX, {});
        // The viewer's window drawn, its view turned from the button face to
        // black (initialised), then its first picture; the widget's first
        // picture.
        const auto black = [](const XScreen::Area &a) { return a.allBlack(4); };
        const auto drawn = [](const XScreen::Area &a) { return !a.allBlack(4); };
        if (!button->readUntil(viewer::buttonDrawn, 20s) || !view->readUntil(black, 20s))
            throw std::runtime_error("the viewer's view never initialised");
        screen.click(viewer::kButtonX, viewer::kButtonY);
        if (!view->readUntil(drawn, 10s))
            throw std::runtime_error("Render + Flip drew nothing");
        if (!peerView->readUntil(drawn, 20s))
            throw std::runtime_error("the OpenGL widget drew nothing at (40, 640)");
        int round = 0;
        for (auto _ : state) {
            const bool up = round % 2 == 0;
            // The viewer presents at its screen's vertical blank: a fixed pause
            // of whole refresh periods would put every key at the same place in
            // the period. Over the rounds the keys fall all across a 60 Hz one.
            const std::chrono::milliseconds pause =
                100ms + std::chrono::milliseconds(round * 7 % 17);
            double viewerMs = 0, peerMs = 0;
            inTurn(round++, {[&] {
                                 viewerMs = keyToPixels(screen, *view, viewer::kSxX, viewer::kSxY,
                                                        up, pause);
                             },
                             [&] {
                                 peerMs = keyToPixels(screen, *peerView, kPeer.x + kPeer.width / 2,
                                                      kPeer.y + kPeer.height / 2, up, pause);
                             }});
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

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    const std::unique_ptr<XScreen> screen = XScreen::openFor("key_bench");
    if (!screen)
        return 1;
    benchmark::RegisterBenchmark("KeyToPixels", keyToChangedPixels, std::ref(*screen))
        ->Iterations(30)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    return runRounds({{"KeyToPixels",
                       {{"viewer", "viewer: key in sx to changed pixels, ms"},
                        {"peer", "Qt OpenGL widget: key to changed pixels, ms"},
                        {"ratio", "viewer / widget"}}}},
                     {});
}
