// Start-up under X: from starting the program to its window on the screen
// with its controls (the button drawn, caption and all), and on to its view
// initialised (black), each beside a bare Qt window with one button in the
// same place coming up, and beside the OpenGL driver alone in a Qt program
// (its libraries loaded, then a context and a first frame, nothing else in the
// way): the floor under the view's readiness, which no overlap of the window
// and the driver can go below. Each a process of its own, started in turn
// round by round on the X server at $DISPLAY, the screen polled through shared
// memory. The root window must be black (Xvfb -br), so that a window's place
// can be seen to be clear before each start. Once the viewer's view is
// initialised, "Render + Flip" is clicked at once, as a user quick to start
// does, and the time to the first picture is held against a later step (a key
// in sx) of the same program.

#include "ProbeLaunch.h"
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

using namespace viewer;

struct Launch
{
    double visibleMs = 0;
    // The viewer only.
    double initialisedMs = 0;
    double firstClickMs = 0;
    double laterStepMs = 0;
};

// From an input sent to the first change of the view's pixels.
double toChangedView(XScreen::Area &view, const std::function<void()> &input)
{
    using namespace std::chrono_literals;
    if (!view.read())
        throw std::runtime_error("the screen cannot be read");
    const std::size_t before = view.fingerprint();
    const Stopwatch watch;
    input();
    if (!view.readUntil([&](const XScreen::Area &a) { return a.fingerprint() != before; }, 10s))
        throw std::runtime_error("the view did not change");
    return watch.stop().wallMs;
}

Launch launch(XScreen &screen, XScreen::Area &button, XScreen::Area *view, const std::string &path,
              const std::vector<std::string> &arguments)
{
    using namespace std::chrono_literals;
    if (!button.readUntil(viewer::clear, 5s))
        throw std::runtime_error("the window's place is not clear: a window is left there, or "
                                 "the root window is not black (Xvfb -br)");
    const Stopwatch watch;
    Process program(path, arguments);
    Launch result;
    if (!button.readUntil(buttonDrawn, 20s))
        throw std::runtime_error(path + ": no window with its button at (190, 144)");
    result.visibleMs = watch.stop().wallMs;
    if (view) {
        if (!view->readUntil([](const XScreen::Area &a) { return a.allBlack(); }, 20s))
            throw std::runtime_error(path + ": the view never turned black");
        result.initialisedMs = watch.stop().wallMs;
        result.firstClickMs = toChangedView(*view, [&] { screen.click(kButtonX, kButtonY); });
        screen.click(kSxX, kSxY);
        // Whatever the click itself repaints is done before the key.
        std::this_thread::sleep_for(100ms);
        result.laterStepMs = toChangedView(*view, [&] {
            screen.key("Up", true);
            screen.key("Up", false);
        });
    }
    return result;
}

void startToVisible(benchmark::State &state, XScreen &screen)
{
    const std::unique_ptr<XScreen::Area> button = screen.area(kButton);
    const std::unique_ptr<XScreen::Area> view = screen.area(kView);
    if (!button || !view)
        return state.SkipWithError("no shared image for the screen");
    Spread ours, bare, ratio, initialised, initialisedRatio, driver, driverRatio, overDriver,
        firstClick, laterStep, clickRatio;
    int round = 0;
    try {
        for (auto _ : state) {
            Launch program, theirs;
            double driverMs = 0;
            inTurn(
                round++,
                {[&] { program = launch(screen, *button, view.get(), BOXVIEWER_EXECUTABLE, {}); },
                 [&] { theirs = launch(screen, *button, nullptr, BARE_PROBE, {"stay"}); },
                 [&] { driverMs = launchProbe(DRIVER_PROBE, {"driver"}).seconds * 1e3; }});
            state.SetIterationTime(program.visibleMs / 1e3);
            ours.add(program.visibleMs);
            bare.add(theirs.visibleMs);
            ratio.add(program.visibleMs / theirs.visibleMs);
            initialised.add(program.initialisedMs);
            initialisedRatio.add(program.initialisedMs / theirs.visibleMs);
            driver.add(driverMs);
            driverRatio.add(driverMs / theirs.visibleMs);
            overDriver.add(program.initialisedMs / driverMs);
            firstClick.add(program.firstClickMs);
            laterStep.add(program.laterStepMs);
            clickRatio.add(program.firstClickMs / program.laterStepMs);
        }
    } catch (const std::exception &e) {
        return state.SkipWithError(e.what());
    }
    ours.report(state, "viewer");
    bare.report(state, "bare");
    ratio.report(state, "ratio");
    initialised.report(state, "initialised");
    initialisedRatio.report(state, "initialised_ratio");
    driver.report(state, "driver");
    driverRatio.report(state, "driver_ratio");
    overDriver.report(state, "over_driver");
    firstClick.report(state, "first_click");
    laterStep.report(state, "later_step");
    clickRatio.report(state, "click_ratio");
}

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    const std::unique_ptr<XScreen> screen = XScreen::openFor("startup_bench");
    if (!screen)
        return 1;
    benchmark::RegisterBenchmark("StartToVisible", startToVisible, std::ref(*screen))
        ->Iterations(31)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    return runRounds(
        {{"StartToVisible",
          {{"viewer", "viewer: start to window visible, ms"},
           {"bare", "bare window with a button, ms"},
           {"ratio", "viewer / bare window"},
           {"initialised", "viewer: start to view initialised, ms"},
           {"initialised_ratio", "view initialised / bare window visible"},
           {"driver", "driver alone: start to its first frame, ms"},
           {"driver_ratio", "driver alone / bare window visible (the floor)"},
           {"over_driver", "view initialised / driver alone"},
           {"first_click", "first click after start to the picture, ms"},
           {"later_step", "a later step (a key in sx), ms"},
           {"click_ratio", "first click / a later step"}}}},
        {{"StartToVisible", "ratio", 1.2, "start -> window visible under X / bare window, wall"},
         {"StartToVisible", "over_driver", 1.2,
          "start -> view initialised / driver alone with Qt linked, wall"},
         {"StartToVisible", "click_ratio", 1.3, "first click after start / a later step, wall"}});
}
