// The whole cost of a key in the shown window, on a real X server: an Up or
// Down key (XTest) into the viewer's sx, from the X event to the view's new
// picture painted and flushed to the window, and the same for a peer in the
// same process: a window with a QSpinBox and a QOpenGLWidget drawing the same
// box, drawn again on valueChanged (its picture composed and swapped). Per
// key: the CPU time of the whole process (every thread) and its wall time,
// and, in keys of their own, the heap allocations of the process (every
// thread, the OpenGL driver's among them). The two take turns round by round.
// Both draw with the software rasterizer on one thread: the viewer chooses
// that for the process before its first display.

#include "AllocationCount.h"
#include "BoxGlWidget.h"
#include "ErrorBoxCloser.h"
#include "EventCounter.h"
#include "Rounds.h"
#include "RoundsReporter.h"
#include "Unit1.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSpinBox>
#include <QSurfaceFormat>
#include <QTest>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <display/TDXDraw.h>
#include <functional>
#include <memory>
#include <session/PreparedDisplayDriver.h>
#include <stdexcept>
#include <string>
#include <string_view>
#include <toolkit/TApplication.h>
#include <toolkit/TSpinEdit.h>

// Last: its macros (None, Bool, Status) would break the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {

constexpr int kRounds = 31;
constexpr int kTimedKeys = 6;
constexpr int kInitialisingMs = 20000;

// The peer: a spin box and a GL widget that follows its value, as sx moves the camera.
class SpinGlPeer : public QWidget
{
public:
    SpinGlPeer()
    {
        auto *layout = new QHBoxLayout(this); // owned by this widget
        spin = new QSpinBox(this);
        spin->setRange(-10000, 10000);
        view = new BoxGlWidget(false, this);
        layout->addWidget(spin);
        layout->addWidget(view);
        QObject::connect(spin, &QSpinBox::valueChanged, view,
                         [this](int value) { view->setCameraX(static_cast<float>(value) / 10); });
        QObject::connect(view, &QOpenGLWidget::frameSwapped, view, [this] { ++swapped; });
    }
    QSpinBox *spin = nullptr;
    BoxGlWidget *view = nullptr;
    int swapped = 0;
};

// The X server's keyboard and pointer, through a connection of the benchmark's own.
class XInput
{
public:
    XInput() : m_display(XOpenDisplay(nullptr))
    {
        if (!m_display)
            throw std::runtime_error("no X server at $DISPLAY");
        int event, error, major, minor;
        if (!XTestQueryExtension(m_display, &event, &error, &major, &minor))
            throw std::runtime_error("the X server has no XTest");
    }
    ~XInput() { XCloseDisplay(m_display); }
    XInput(const XInput &) = delete;
    XInput &operator=(const XInput &) = delete;

    // A click at the middle of widget, which leaves the pointer there (with no window
    // manager, the keys go to the window under it).
    void click(QWidget *widget)
    {
        const QPoint at = widget->mapToGlobal(widget->rect().center());
        XTestFakeMotionEvent(m_display, -1, at.x(), at.y(), CurrentTime);
        XTestFakeButtonEvent(m_display, 1, True, CurrentTime);
        XTestFakeButtonEvent(m_display, 1, False, CurrentTime);
        XSync(m_display, False);
    }
    // A key pressed and released, once the server has sent both on.
    void key(bool up)
    {
        const KeyCode code = XKeysymToKeycode(m_display, XStringToKeysym(up ? "Up" : "Down"));
        XTestFakeKeyEvent(m_display, code, True, CurrentTime);
        XTestFakeKeyEvent(m_display, code, False, CurrentTime);
        XSync(m_display, False);
    }

private:
    Display *m_display;
};

// One key, from the X events' arrival to drawn() holding and the event loop's pass done.
Cost oneKey(XInput &x, bool up, const std::function<bool()> &drawn)
{
    x.key(up);
    const Stopwatch watch;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!drawn()) {
        if (std::chrono::steady_clock::now() > giveUp)
            throw std::runtime_error("a key drew no picture");
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    }
    QCoreApplication::processEvents();
    return watch.stop();
}

// Keys into target: their cost each (the median of kTimedKeys), and the allocations of one.
struct KeyCost
{
    Cost cost;
    int allocations = 0;
};

// keysInto's target, how it counts its pictures, and what it shows (its value and, for the
// viewer, its picture), to see that each key stepped it and drew anew.
struct Contestant
{
    QWidget *target;
    std::function<int()> pictures;
    std::function<std::size_t()> shown;
};

KeyCost keysInto(XInput &x, const Contestant &contestant)
{
    QWidget *target = contestant.target;
    const std::function<int()> &pictures = contestant.pictures;
    x.click(target);
    if (!QTest::qWaitFor([&] { return target->hasFocus(); }, 5000))
        throw std::runtime_error("the control never took the keys");
    QTest::qWait(50);
    Spread wall, cpu;
    bool up = true;
    const auto step = [&] {
        const int before = pictures();
        const std::size_t shown = contestant.shown();
        const Cost cost = oneKey(x, up, [&] { return pictures() > before; });
        if (pictures() != before + 1 || contestant.shown() == shown)
            throw std::runtime_error("a key did not step its control and draw it once");
        up = !up;
        return cost;
    };
    for (int i = 0; i < kTimedKeys; ++i) {
        const Cost cost = step();
        wall.add(cost.wallMs);
        cpu.add(cost.cpuMs);
    }
    const Allocations counted = countAllocations([&] { step(); });
    return {{wall.median(), cpu.median()}, counted.ours + counted.driver};
}

void keyCost(benchmark::State &state, TForm1 &form, SpinGlPeer &peer, XInput &x)
{
    EventCounter viewPaints(QEvent::Paint);
    form.dxdraw->installEventFilter(&viewPaints);
    const Contestant ours{
        form.sx->lineEdit(), [&] { return viewPaints.count; },
        [&] {
            const display::DrawingSurface *surface = form.dxdraw->Surface();
            return std::hash<std::string_view>()(
                       {reinterpret_cast<const char *>(surface->pixels()),
                        static_cast<std::size_t>(surface->width()) * surface->height() * 4}) ^
                   static_cast<std::size_t>(form.sx->Value());
        }};
    const Contestant peers{peer.spin, [&] { return peer.swapped; },
                           [&] { return static_cast<std::size_t>(peer.spin->value()); }};
    CostSpread viewerCost, peerCost, ratio;
    Spread ourAllocations, theirAllocations, allocationRatio;
    int round = 0;
    try {
        for (auto _ : state) {
            KeyCost viewer, plain;
            inTurn(round++,
                   {[&] { viewer = keysInto(x, ours); }, [&] { plain = keysInto(x, peers); }});
            state.SetIterationTime(viewer.cost.wallMs / 1e3);
            viewerCost.add(viewer.cost);
            peerCost.add(plain.cost);
            ratio.addRatio(viewer.cost, plain.cost);
            ourAllocations.add(viewer.allocations);
            theirAllocations.add(plain.allocations);
            allocationRatio.add(static_cast<double>(viewer.allocations) /
                                std::max(plain.allocations, 1));
        }
    } catch (const std::exception &e) {
        return state.SkipWithError(e.what());
    }
    viewerCost.report(state, "viewer");
    peerCost.report(state, "peer");
    ratio.report(state, "ratio");
    ourAllocations.report(state, "viewer_allocations");
    theirAllocations.report(state, "peer_allocations");
    allocationRatio.report(state, "allocation_ratio");
}

} // namespace

int main(int argc, char **argv)
{
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    // The peer's contexts through EGL, as the viewer's: one thread cannot hold a GLX
    // context current and then make an EGL one current.
    setenv("QT_XCB_GL_INTEGRATION", "xcb_egl", 1);
    benchmark::Initialize(&argc, argv);
    // As the program starts: before the application object (see its main).
    std::unique_ptr<display::PreparedDisplayDriver> driver = TForm1::prepareView();
    QSurfaceFormat format;
    format.setVersion(3, 3);
    format.setProfile(QSurfaceFormat::CoreProfile);
    format.setDepthBufferSize(24);
    QSurfaceFormat::setDefaultFormat(format);
    TApplication application(argc, argv);
    driver->start();
    const ErrorBoxCloser boxes{std::chrono::milliseconds(kInitialisingMs)};
    TForm1 form;
    form.dxdraw->setDriver(std::move(driver));
    form.show();
    SpinGlPeer peer;
    peer.move(1000, 144);
    peer.show();
    if (!QTest::qWaitForWindowExposed(&form) || !QTest::qWaitForWindowExposed(&peer) ||
        !QTest::qWaitFor([&] { return form.dxdraw->Initialized() && peer.swapped > 0; },
                         kInitialisingMs) ||
        boxes.shown()) {
        std::fprintf(stderr, "key_cost_bench: the windows did not come up drawn\n");
        return 1;
    }
    std::unique_ptr<XInput> x;
    try {
        x = std::make_unique<XInput>();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "key_cost_bench: %s\n", e.what());
        return 1;
    }
    benchmark::RegisterBenchmark("WholeKey", keyCost, std::ref(form), std::ref(peer), std::ref(*x))
        ->Iterations(kRounds)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    return runRounds({{"WholeKey",
                       {{"viewer_cpu", "viewer: a key in sx, X event to pixels, CPU ms"},
                        {"peer_cpu", "spin box + GL widget: the same, CPU ms"},
                        {"ratio_cpu", "viewer / spin box + GL widget, CPU"},
                        {"viewer_wall", "viewer: the same, wall ms"},
                        {"peer_wall", "spin box + GL widget: the same, wall ms"},
                        {"ratio_wall", "viewer / spin box + GL widget, wall"},
                        {"viewer_allocations", "viewer: heap allocations of a key"},
                        {"peer_allocations", "spin box + GL widget: the same"},
                        {"allocation_ratio", "viewer / spin box + GL widget, allocations"}}}},
                     {{"WholeKey", "ratio_cpu", 1.0, "whole key, CPU / spin box + GL widget"},
                      {"WholeKey", "allocation_ratio", 1.0,
                       "whole key, heap allocations / spin box + GL widget"}});
}
