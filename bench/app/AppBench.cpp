// The viewer's own figures on the offscreen platform, each beside its plain
// reference in the same run: UpdateCamera to the pixels in the back surface
// against a plain OpenGL frame of the same box, and one step of a spin edit to
// the picture in the widget against that frame plus a bare widget's repaint.

#include "MedianReporter.h"
#include "PictureWidget.h"
#include "ReferenceBox.h"
#include "Unit1.h"

#include <QLineEdit>
#include <QTest>
#include <benchmark/benchmark.h>
#include <display/TDXDraw.h>
#include <toolkit/TApplication.h>
#include <toolkit/TSpinEdit.h>

namespace {

constexpr int kRepetitions = 9;

// The real window, initialised, without the vertical-blank wait (a figure of
// the display, not of the viewer); everything else as the program runs it.
class Viewer
{
public:
    Viewer()
    {
        form.dxdraw->setOptions(form.dxdraw->Options() & ~TDXDraw::doWaitVBlank);
        form.show();
        if (!QTest::qWaitFor([&] { return form.dxdraw->Initialized(); }, 20000))
            qFatal("the view did not initialise");
    }
    TForm1 form;
};

// Moving sx between 0 and 0.1 units each time, so every frame differs.
void BM_UpdateCamera(benchmark::State &state, Viewer &viewer)
{
    // Hidden, the present has nowhere to paint: what is left is UpdateCamera
    // up to the pixels in the back surface.
    viewer.form.hide();
    bool odd = false;
    for (auto _ : state) {
        viewer.form.sx->setText(odd ? QStringLiteral("1") : QStringLiteral("0"));
        odd = !odd;
        viewer.form.UpdateCamera();
        benchmark::DoNotOptimize(viewer.form.dxdraw->Surface()->pixels()[0]);
    }
    viewer.form.show();
}

void BM_ReferenceFrame(benchmark::State &state, ReferenceBox &reference)
{
    for (auto _ : state) {
        reference.frame();
        benchmark::DoNotOptimize(reference.pixels()[0]);
    }
}

// An Up or Down key in sx: the step, OnChange, UpdateCamera, render and the
// view's repaint, all done when the key's delivery returns.
void BM_SpinEditStep(benchmark::State &state, Viewer &viewer)
{
    QWidget *edit = viewer.form.sx->lineEdit();
    edit->setFocus();
    bool up = true;
    for (auto _ : state) {
        QTest::keyClick(edit, up ? Qt::Key_Up : Qt::Key_Down);
        up = !up;
        benchmark::DoNotOptimize(viewer.form.dxdraw->Surface()->pixels()[0]);
    }
}

void BM_ReferenceFrameAndRepaint(benchmark::State &state, ReferenceBox &reference,
                                 PictureWidget &widget)
{
    for (auto _ : state) {
        reference.frame();
        widget.repaint();
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    benchmark::Initialize(&argc, argv);
    TApplication application(argc, argv);

    Viewer viewer;
    ReferenceBox reference(529, 377);
    PictureWidget picture(reference.pixels(), reference.width(), reference.height(),
                          reference.layout());
    picture.show();
    if (!QTest::qWaitForWindowExposed(&picture))
        qFatal("the reference widget was never shown");

    benchmark::RegisterBenchmark("UpdateCamera", BM_UpdateCamera, std::ref(viewer))
        ->Repetitions(kRepetitions)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("ReferenceFrame", BM_ReferenceFrame, std::ref(reference))
        ->Repetitions(kRepetitions)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("SpinEditStep", BM_SpinEditStep, std::ref(viewer))
        ->Repetitions(kRepetitions)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("ReferenceFrameAndRepaint", BM_ReferenceFrameAndRepaint,
                                 std::ref(reference), std::ref(picture))
        ->Repetitions(kRepetitions)
        ->Unit(benchmark::kMicrosecond);

    MedianReporter reporter({
        {"UpdateCamera", "ReferenceFrame", 1.2, {}},
        {"SpinEditStep", "ReferenceFrameAndRepaint", 0, {}},
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
