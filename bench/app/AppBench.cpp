// The viewer's own figures on the offscreen platform, each beside its plain
// references, round by round in one process (which goes first turns with
// each round), wall and whole-process CPU time. The viewer chooses the
// software rasterizer's threads for its picture (none beyond the calling one),
// and the references share its driver, so they draw on one thread too:
// - CameraChange: UpdateCamera until the new pixels are in the back surface
//   (the window hidden, so the present has nowhere to paint), beside a plain
//   OpenGL frame of the same box reading back GL_BGRA, as the viewer read
//   before, and one reading back the way the driver reads fastest;
// - SpinStep: an Up or Down key in sx until the picture is in the widget,
//   beside the fast plain frame plus a bare widget's repaint of it;
// - GestureStep: one motion of a drag on the view (the camera turned about the
//   box, several spin edits written, one picture) until the picture is in the
//   widget, beside one typed step (an Up or Down key in sx);
// - FirstClick: in a new window whose view has just initialised, the first
//   "Render + Flip" beside a later spin step;
// - Allocations: the heap allocations of a warm UpdateCamera through Flip,
//   hidden, and in the shown window beside a bare repaint.
// Each checks that it measured what it names, and fails otherwise.

#include "AllocationCount.h"
#include "ErrorBoxCloser.h"
#include "EventCounter.h"
#include "PictureWidget.h"
#include "ReferenceBox.h"
#include "Rounds.h"
#include "RoundsReporter.h"
#include "ThreadNames.h"
#include "Unit1.h"
#include "ViewHand.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <benchmark/benchmark.h>
#include <chrono>
#include <display/TDXDraw.h>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <toolkit/TApplication.h>
#include <toolkit/TButton.h>
#include <toolkit/TSpinEdit.h>

namespace {

constexpr int kWidth = 529;
constexpr int kHeight = 377;
constexpr int kStepsPerRound = 20;
constexpr std::size_t kPixels = static_cast<std::size_t>(kWidth) * kHeight;

// How long a view may take to initialise.
constexpr std::chrono::milliseconds kInitialising(20000);
constexpr int kInitialisingMs = static_cast<int>(kInitialising.count());

// The words of the box that was closed; empty when none appeared.
std::string boxText(const ErrorBoxCloser &boxes)
{
    return boxes.shown() ? boxes.shown()->text.toStdString() : std::string();
}

// Pixels as they stand: equal memory, equal picture.
std::size_t fingerprint(const std::uint32_t *pixels, std::size_t count)
{
    return std::hash<std::string_view>()({reinterpret_cast<const char *>(pixels), count * 4});
}

// The real window, initialised, without the vertical-blank wait (a figure of
// the display, not of the viewer); everything else as the program runs it.
class Viewer
{
public:
    Viewer()
    {
        form.dxdraw->setOptions(form.dxdraw->Options() & ~TDXDraw::doWaitVBlank);
        showExposed();
        if (!QTest::qWaitFor([&] { return form.dxdraw->Initialized(); }, kInitialisingMs) ||
            boxes.shown())
            throw std::runtime_error("the view did not initialise: " + boxText(boxes));
    }
    void showExposed()
    {
        form.show();
        if (!QTest::qWaitForWindowExposed(&form))
            throw std::runtime_error("the window was never exposed");
        QApplication::processEvents();
    }
    void hide()
    {
        form.hide();
        QApplication::processEvents();
    }
    // Puts sx at 0 or 1 (0.1 units) and moves the camera there.
    Cost moveTo(bool one)
    {
        form.sx->setText(one ? QStringLiteral("1") : QStringLiteral("0"));
        return timed([&] { form.UpdateCamera(); });
    }
    std::size_t fingerprint() const
    {
        const display::DrawingSurface *surface = form.dxdraw->Surface();
        return ::fingerprint(surface->pixels(),
                             static_cast<std::size_t>(surface->width()) * surface->height());
    }
    std::vector<std::uint32_t> picture() const
    {
        const display::DrawingSurface *surface = form.dxdraw->Surface();
        return offscreen::toArgb(surface->pixels(),
                                 static_cast<std::size_t>(surface->width()) * surface->height(),
                                 surface->layout());
    }

    // Nobody closes a box in a benchmark: one left open would hold the run for ever.
    ErrorBoxCloser boxes{kInitialising};
    TForm1 form;
};

// Everything the benchmarks share: the viewer and the plain references.
struct Bench
{
    Viewer viewer;
    ReferenceBox bgra{kWidth, kHeight, offscreen::PixelLayout::Argb32};
    ReferenceBox fast{kWidth, kHeight};
    PictureWidget widget{fast.pixels(), kWidth, kHeight, fast.layout()};
};

// A reference's frames, each timed alone and its picture checked after it as
// the viewer's are after each step: both pay the same between the timed parts.
Cost frames(ReferenceBox &reference, int count, bool &same)
{
    const std::size_t expected = fingerprint(reference.pixels(), kPixels);
    Cost cost;
    for (int i = 0; i < count; ++i) {
        cost += timed([&] { reference.frame(); });
        same = same && fingerprint(reference.pixels(), kPixels) == expected;
    }
    return cost.per(count);
}

void cameraChange(benchmark::State &state, Bench &bench)
{
    Viewer &viewer = bench.viewer;
    viewer.hide();
    EventCounter paints(QEvent::Paint);
    viewer.form.dxdraw->installEventFilter(&paints);
    // Both places of the camera draw a picture of their own, and at 0 the
    // picture is the plain references' (the camera at the origin, looking
    // along +z): the same job.
    viewer.moveTo(true);
    const std::size_t atOne = viewer.fingerprint();
    viewer.moveTo(false);
    const std::size_t atZero = viewer.fingerprint();
    bench.bgra.frame();
    bench.fast.frame();
    if (atOne == atZero)
        return state.SkipWithError("moving the camera changed no pixel");
    if (viewer.picture() != bench.fast.picture() || viewer.picture() != bench.bgra.picture())
        return state.SkipWithError("the viewer's picture is not the plain references'");
    if (threadsNamed("llvmpipe") != 0)
        return state.SkipWithError("the rasterizer draws on threads of its own: the figures "
                                   "would not be the single-thread ones they are named");

    CostSpread ours, bgra, fast, overBgra, overFast;
    bool drew = true;
    bool referencesDrew = true;
    int round = 0;
    for (auto _ : state) {
        Cost viewerCost, bgraCost, fastCost;
        inTurn(round++, {[&] {
                             for (int i = 0; i < kStepsPerRound; ++i) {
                                 const bool one = i % 2 == 0;
                                 viewerCost += viewer.moveTo(one);
                                 drew = drew && viewer.fingerprint() == (one ? atOne : atZero);
                             }
                             viewerCost = viewerCost.per(kStepsPerRound);
                         },
                         [&] { bgraCost = frames(bench.bgra, kStepsPerRound, referencesDrew); },
                         [&] { fastCost = frames(bench.fast, kStepsPerRound, referencesDrew); }});
        state.SetIterationTime(viewerCost.wallMs / 1e3);
        ours.add(viewerCost);
        bgra.add(bgraCost);
        fast.add(fastCost);
        overBgra.addRatio(viewerCost, bgraCost);
        overFast.addRatio(viewerCost, fastCost);
    }
    if (!drew)
        return state.SkipWithError("an UpdateCamera left other pixels than its camera shows");
    if (!referencesDrew)
        return state.SkipWithError("a reference frame left other pixels than its first");
    if (paints.count != 0)
        return state.SkipWithError("the hidden view painted: the figure would hold a present");
    ours.report(state, "viewer");
    bgra.report(state, "bgra");
    fast.report(state, "fast");
    overBgra.report(state, "over_bgra");
    overFast.report(state, "over_fast");
    viewer.showExposed();
}

void spinStep(benchmark::State &state, Bench &bench)
{
    Viewer &viewer = bench.viewer;
    viewer.showExposed();
    bench.widget.show();
    if (!QTest::qWaitForWindowExposed(&bench.widget))
        return state.SkipWithError("the reference widget was never exposed");
    viewer.moveTo(false);
    const std::size_t atZero = viewer.fingerprint();
    QWidget *edit = viewer.form.sx->lineEdit();
    edit->setFocus();
    EventCounter viewPaints(QEvent::Paint);
    viewer.form.dxdraw->installEventFilter(&viewPaints);
    EventCounter widgetPaints(QEvent::Paint);
    bench.widget.installEventFilter(&widgetPaints);

    bench.fast.frame();
    const std::size_t referencePicture = fingerprint(bench.fast.pixels(), kPixels);
    bool referenceSame = true;
    CostSpread ours, reference, ratio;
    bool onePaintEach = true;
    bool stepped = true;
    int round = 0;
    for (auto _ : state) {
        Cost viewerCost, referenceCost;
        inTurn(round++,
               {[&] {
                    for (int i = 0; i < kStepsPerRound; ++i) {
                        const int before = viewPaints.count;
                        const bool up = i % 2 == 0;
                        viewerCost +=
                            timed([&] { QTest::keyClick(edit, up ? Qt::Key_Up : Qt::Key_Down); });
                        onePaintEach = onePaintEach && viewPaints.count == before + 1;
                        stepped = stepped && (viewer.fingerprint() == atZero) != up;
                    }
                    viewerCost = viewerCost.per(kStepsPerRound);
                },
                [&] {
                    for (int i = 0; i < kStepsPerRound; ++i) {
                        const int before = widgetPaints.count;
                        referenceCost += timed([&] {
                            bench.fast.frame();
                            bench.widget.repaint();
                        });
                        onePaintEach = onePaintEach && widgetPaints.count == before + 1;
                        // Checked as the viewer's step is, at the same cost.
                        referenceSame = referenceSame && fingerprint(bench.fast.pixels(),
                                                                     kPixels) == referencePicture;
                    }
                    referenceCost = referenceCost.per(kStepsPerRound);
                }});
        state.SetIterationTime(viewerCost.wallMs / 1e3);
        ours.add(viewerCost);
        reference.add(referenceCost);
        ratio.addRatio(viewerCost, referenceCost);
    }
    if (!onePaintEach)
        return state.SkipWithError("a step or a reference frame was not painted exactly once");
    if (!stepped)
        return state.SkipWithError("a key did not step the camera and draw its picture");
    if (!referenceSame)
        return state.SkipWithError("a reference frame left other pixels than its first");
    ours.report(state, "viewer");
    reference.report(state, "reference");
    ratio.report(state, "ratio");
}

void gestureStep(benchmark::State &state, Bench &bench)
{
    Viewer &viewer = bench.viewer;
    viewer.showExposed();
    TForm1 &form = viewer.form;
    ViewHand hand(form.dxdraw);
    const QPointF centre(264, 188), left(244, 188), right(284, 188);
    // Looking at the box from the front, a drag pressed in the view's middle (which gives
    // the view the focus). The typed steps take the focus, which ends a drag.
    const auto grab = [&] {
        for (TSpinEdit *spin : {form.sx, form.sy, form.sz, form.s1, form.s2, form.s4, form.s6})
            spin->setText(QStringLiteral("0"));
        form.s3->setText(QStringLiteral("10"));
        form.s5->setText(QStringLiteral("10"));
        form.UpdateCamera();
        hand.send(press(centre));
    };
    QWidget *edit = form.sx->lineEdit();
    EventCounter viewPaints(QEvent::Paint);
    form.dxdraw->installEventFilter(&viewPaints);
    int written = 0;
    // The counting ends with this benchmark: a later step must not count into its frame.
    QObject counting;
    QObject::connect(form.s1, &TSpinEdit::OnChange, &counting, [&] { ++written; });
    QObject::connect(form.sx, &TSpinEdit::OnChange, &counting, [&] { ++written; });
    // The two places the drag swings between.
    grab();
    hand.send(moveTo(right));
    const std::size_t atRight = viewer.fingerprint();
    hand.send(moveTo(left));
    const std::size_t atLeft = viewer.fingerprint();
    hand.send(release(left));
    if (atRight == atLeft)
        return state.SkipWithError("the drag changed no pixel");

    CostSpread gesture, typed, ratio;
    bool onePaintEach = true;
    bool drew = true;
    int round = 0;
    for (auto _ : state) {
        Cost gestureCost, typedCost;
        inTurn(round++,
               {[&] {
                    grab();
                    for (int i = 0; i < kStepsPerRound; ++i) {
                        const int paints = viewPaints.count;
                        const int writes = written;
                        const bool toRight = i % 2 == 0;
                        gestureCost += timed([&] { hand.send(moveTo(toRight ? right : left)); });
                        onePaintEach = onePaintEach && viewPaints.count == paints + 1;
                        // sx and s1 both (x swings from one side to the other), in one step.
                        drew = drew && written == writes + 2 &&
                               viewer.fingerprint() == (toRight ? atRight : atLeft);
                    }
                    hand.send(release(left));
                    gestureCost = gestureCost.per(kStepsPerRound);
                },
                [&] {
                    edit->setFocus();
                    for (int i = 0; i < kStepsPerRound; ++i) {
                        const int paints = viewPaints.count;
                        const bool up = i % 2 == 0;
                        typedCost +=
                            timed([&] { QTest::keyClick(edit, up ? Qt::Key_Up : Qt::Key_Down); });
                        onePaintEach = onePaintEach && viewPaints.count == paints + 1;
                    }
                    typedCost = typedCost.per(kStepsPerRound);
                }});
        state.SetIterationTime(gestureCost.wallMs / 1e3);
        gesture.add(gestureCost);
        typed.add(typedCost);
        ratio.addRatio(gestureCost, typedCost);
    }
    if (!onePaintEach)
        return state.SkipWithError("a gesture step or a typed step was not painted exactly once");
    if (!drew)
        return state.SkipWithError("a gesture step did not write its values and draw its picture");
    gesture.report(state, "gesture");
    typed.report(state, "typed");
    ratio.report(state, "ratio");
}

void firstClick(benchmark::State &state)
{
    CostSpread first, later, ratio;
    for (auto _ : state) {
        const ErrorBoxCloser boxes(kInitialising);
        auto form = std::make_unique<TForm1>();
        form->dxdraw->setOptions(form->dxdraw->Options() & ~TDXDraw::doWaitVBlank);
        form->show();
        if (!QTest::qWaitForWindowExposed(form.get()) ||
            !QTest::qWaitFor([&] { return form->dxdraw->Initialized(); }, kInitialisingMs) ||
            boxes.shown()) {
            const std::string message = "a new window's view did not initialise: " + boxText(boxes);
            return state.SkipWithError(message.c_str());
        }
        QApplication::processEvents();
        EventCounter paints(QEvent::Paint);
        form->dxdraw->installEventFilter(&paints);
        const Cost click = timed([&] { QTest::mouseClick(form->Button1, Qt::LeftButton); });
        const std::vector<std::uint32_t> shown = offscreen::toArgb(
            form->dxdraw->Surface()->pixels(), static_cast<std::size_t>(kWidth) * kHeight,
            form->dxdraw->Surface()->layout());
        if (paints.count != 1 || std::all_of(shown.begin(), shown.end(),
                                             [](std::uint32_t p) { return p == 0xff000000u; }))
            return state.SkipWithError("the first click did not paint a picture");
        QWidget *edit = form->sx->lineEdit();
        edit->setFocus();
        Spread laterWall, laterCpu;
        for (int i = 0; i < 5; ++i) {
            const Cost step =
                timed([&] { QTest::keyClick(edit, i % 2 == 0 ? Qt::Key_Up : Qt::Key_Down); });
            laterWall.add(step.wallMs);
            laterCpu.add(step.cpuMs);
        }
        if (paints.count != 6)
            return state.SkipWithError("a later step was not painted exactly once");
        const Cost step{laterWall.median(), laterCpu.median()};
        state.SetIterationTime(click.wallMs / 1e3);
        first.add(click);
        later.add(step);
        ratio.addRatio(click, step);
    }
    first.report(state, "first");
    later.report(state, "later");
    ratio.report(state, "ratio");
}

void allocations(benchmark::State &state, Bench &bench)
{
    Viewer &viewer = bench.viewer;
    viewer.hide();
    // Warm: the same two places again and again.
    for (int i = 0; i < 10; ++i)
        viewer.moveTo(i % 2 == 0);
    Spread ours, driver;
    std::string first;
    int round = 0;
    for (auto _ : state) {
        viewer.form.sx->setText(round++ % 2 == 0 ? QStringLiteral("1") : QStringLiteral("0"));
        const Allocations counted = countAllocations([&] { viewer.form.UpdateCamera(); });
        ours.add(counted.ours);
        driver.add(counted.driver);
        if (counted.ours > 0 && first.empty())
            first = counted.first;
        state.SetIterationTime(1e-6);
    }
    // In the shown window: what a step's OnChange does there (UpdateCamera:
    // render, present and the view's paint), once the toolkit has painted the
    // edited text as it does for any edit; beside it a plain frame and a bare
    // widget's repaint of it, and for scale the whole key (the toolkit's key
    // handling and its repaint of the text included).
    viewer.showExposed();
    bench.widget.show();
    if (!QTest::qWaitForWindowExposed(&bench.widget))
        return state.SkipWithError("the reference widget was never exposed");
    QWidget *edit = viewer.form.sx->lineEdit();
    edit->setFocus();
    // Warm: the first repaints of a window lay out and cache what they paint,
    // and start the threads the toolkit converts the reference's pixels on.
    for (int i = 0; i < 3; ++i) {
        bench.fast.frame();
        bench.widget.repaint();
    }
    QApplication::processEvents();
    Spread shown, bare, key, shownOverBare;
    for (int i = 0; i < 7; ++i) {
        const bool up = i % 2 == 0;
        viewer.form.sx->setText(up ? QStringLiteral("1") : QStringLiteral("0"));
        QApplication::processEvents();
        const int step = countAllocations([&] { viewer.form.UpdateCamera(); }).ours;
        const int reference = countAllocations([&] {
                                  bench.fast.frame();
                                  bench.widget.repaint();
                              }).ours;
        shown.add(step);
        bare.add(reference);
        shownOverBare.add(static_cast<double>(step) / std::max(reference, 1));
        QApplication::processEvents();
        key.add(
            countAllocations([&] { QTest::keyClick(edit, up ? Qt::Key_Down : Qt::Key_Up); }).ours);
        QApplication::processEvents();
    }
    ours.report(state, "ours");
    driver.report(state, "driver");
    shown.report(state, "shown");
    bare.report(state, "bare");
    key.report(state, "key");
    shownOverBare.report(state, "shown_over_bare");
    if (ours.max() > 0) {
        const std::string message = "a warm UpdateCamera made " + std::to_string(int(ours.max())) +
                                    " heap allocations of its own, the first in " + first;
        state.SkipWithError(message.c_str());
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    benchmark::Initialize(&argc, argv);
    TApplication application(argc, argv);
    std::unique_ptr<Bench> bench;
    try {
        bench = std::make_unique<Bench>();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "app_bench: %s\n", e.what());
        return 1;
    }

    const auto rounds = [](benchmark::internal::Benchmark *b, int count) {
        b->Iterations(count)->UseManualTime()->Unit(benchmark::kMillisecond);
    };
    // Odd counts, for a median that is a round's own figure; enough rounds
    // that a quiet machine gives the same verdict run after run.
    rounds(benchmark::RegisterBenchmark("CameraChange", cameraChange, std::ref(*bench)), 101);
    rounds(benchmark::RegisterBenchmark("SpinStep", spinStep, std::ref(*bench)), 101);
    rounds(benchmark::RegisterBenchmark("GestureStep", gestureStep, std::ref(*bench)), 51);
    rounds(benchmark::RegisterBenchmark("FirstClick", firstClick), 21);
    rounds(benchmark::RegisterBenchmark("Allocations", allocations, std::ref(*bench)), 51);

    // The read-back goal is on wall time, where the read stands alone.
    const int code = runRounds(
        {{"CameraChange",
          {{"viewer_wall", "UpdateCamera to the pixels, wall ms"},
           {"bgra_wall", "plain frame reading GL_BGRA, wall ms"},
           {"fast_wall", "plain frame reading the fast way, wall ms"},
           {"over_bgra_wall", "viewer / plain GL_BGRA, wall"},
           {"over_fast_wall", "viewer / plain fast, wall"},
           {"viewer_cpu", "UpdateCamera to the pixels, CPU ms"},
           {"bgra_cpu", "plain frame reading GL_BGRA, CPU ms"},
           {"fast_cpu", "plain frame reading the fast way, CPU ms"},
           {"over_bgra_cpu", "viewer / plain GL_BGRA, CPU"},
           {"over_fast_cpu", "viewer / plain fast, CPU"}}},
         {"SpinStep",
          {{"viewer_wall", "a key in sx to the picture, wall ms"},
           {"reference_wall", "plain frame and a bare repaint, wall ms"},
           {"ratio_wall", "viewer / reference, wall"},
           {"viewer_cpu", "a key in sx to the picture, CPU ms"},
           {"reference_cpu", "plain frame and a bare repaint, CPU ms"},
           {"ratio_cpu", "viewer / reference, CPU"}}},
         {"GestureStep",
          {{"gesture_wall", "a drag's step to the picture, wall ms"},
           {"typed_wall", "a key in sx to the picture, wall ms"},
           {"ratio_wall", "gesture / typed, wall"},
           {"gesture_cpu", "a drag's step to the picture, CPU ms"},
           {"typed_cpu", "a key in sx to the picture, CPU ms"},
           {"ratio_cpu", "gesture / typed, CPU"}}},
         {"FirstClick",
          {{"first_wall", "first Render + Flip, wall ms"},
           {"later_wall", "a later step, wall ms"},
           {"ratio_wall", "first / later, wall"},
           {"ratio_cpu", "first / later, CPU"}}},
         {"Allocations",
          {{"ours", "allocations of a warm UpdateCamera, own"},
           {"driver", "... inside the OpenGL driver's calls"},
           {"shown", "a step's OnChange in the shown window"},
           {"bare", "a plain frame and a bare repaint"},
           {"key", "the whole key in the shown window"},
           {"shown_over_bare", "a step's OnChange / a bare repaint"}}}},
        {{"CameraChange", "over_bgra_wall", 0.8,
          "camera change -> pixels / plain reading GL_BGRA, wall"},
         {"CameraChange", "over_fast_wall", 1.1,
          "camera change -> pixels / one-thread plain reading fast, wall"},
         {"CameraChange", "over_fast_cpu", 1.1,
          "camera change -> pixels / one-thread plain reading fast, CPU"},
         {"SpinStep", "ratio_wall", 1.1, "spin step -> picture / plain frame + repaint, wall"},
         {"SpinStep", "ratio_cpu", 1.0, "spin step -> picture / plain frame + repaint, CPU"},
         // A drag's step writes several spin edits where a key writes one, but
         // draws one picture: a picture for each spin edit written would cost
         // several typed steps.
         {"GestureStep", "ratio_wall", 1.5, "gesture step -> picture / typed step, wall"},
         {"FirstClick", "ratio_wall", 2.0, "click -> first picture / a later step, wall"},
         {"Allocations", "ours", 0.0, "heap allocations, warm UpdateCamera through Flip"},
         {"Allocations", "shown_over_bare", 1.0,
          "heap allocations, shown step's OnChange / bare repaint"}});
    bench.reset();
    return code;
}
