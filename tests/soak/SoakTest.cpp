// A long run of the real window: a spin edit stepped 100 000 times, each step
// moving the camera and drawing through the retained-mode library. Memory must
// stay flat once warmed up, and the last picture must still be right.

#include "Unit1.h"

#include <QApplication>
#include <QTest>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <display/TDXDraw.h>
#include <fstream>
#include <gtest/gtest.h>
#include <offscreen/PixelLayout.h>
#include <string>
#include <toolkit/TSpinEdit.h>
#include <vector>

namespace {

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer holds freed memory in quarantine, so resident memory says
// nothing about leaks there (LeakSanitizer checks those at exit). The normal
// build runs the full count; here a tenth is enough to take every path of the
// loop under the sanitizers, and the pictures are still checked.
constexpr bool kChecksMemory = false;
constexpr int kSteps = 10'000;
#else
constexpr bool kChecksMemory = true;
constexpr int kSteps = 100'000;
#endif
constexpr int kWarmUpSteps = 5'000;
constexpr int kSampleEvery = 1'000;
// What the run may grow by after the warm-up: well under one small allocation
// per step (100 000 steps x 32 bytes is 3.2 MB), well over the allocator's drift.
constexpr long kGrowthBoundKb = 2048;

long residentKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

// The back surface's pixels as 0xAARRGGBB, whatever layout it reads them in.
std::vector<std::uint32_t> picture(const TDXDraw &view)
{
    const display::DrawingSurface *surface = view.Surface();
    return offscreen::toArgb(surface->pixels(),
                             static_cast<std::size_t>(surface->width()) * surface->height(),
                             surface->layout());
}

std::uint32_t at(const TDXDraw &view, int x, int y)
{
    return view.Surface()->argbAt(x, y);
}

constexpr std::uint32_t kBlack = 0xff000000u;

} // namespace

TEST(Soak, SteppingASpinEditKeepsMemoryFlatAndThePictureRight)
{
    TForm1 form;
    // Waiting for 100 000 vertical blanks would only measure the display's
    // refresh; the render and the present stay in every step.
    form.dxdraw->setOptions(form.dxdraw->Options() & ~TDXDraw::doWaitVBlank);
    form.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.dxdraw->Initialized(); }, 20000))
        << "the view did not initialise";

    // Looking straight ahead from the origin, the box's lit front face fills
    // the middle of the view with black around it.
    form.s3->setText("10");
    form.s5->setText("10");
    form.UpdateCamera();
    const TDXDraw &view = *form.dxdraw;
    const int w = view.Surface()->width(), h = view.Surface()->height();
    const std::uint32_t face = at(view, w / 2, h / 2);
    ASSERT_NE(face, kBlack) << "the box is not in the first picture";
    ASSERT_EQ(at(view, 2, 2), kBlack);
    const std::vector<std::uint32_t> expected = picture(view);

    // Up and down in turn, so the camera ends where it started.
    long baselineKb = 0, highestKb = 0;
    for (int i = 0; i < kSteps; ++i) {
        if (i % 2 == 0)
            form.sx->stepUp();
        else
            form.sx->stepDown();
        QApplication::processEvents();
        if (i + 1 == kWarmUpSteps)
            baselineKb = highestKb = residentKb();
        else if (i + 1 > kWarmUpSteps && (i + 1) % kSampleEvery == 0)
            highestKb = std::max(highestKb, residentKb());
    }
    std::printf("%d steps; resident after warm-up %ld kB, highest after %ld kB\n", kSteps,
                baselineKb, highestKb);

    EXPECT_EQ(form.sx->text(), "0");
    EXPECT_EQ(at(view, w / 2, h / 2), face);
    EXPECT_TRUE(picture(view) == expected) << "the last picture differs from the first";
    EXPECT_EQ(form.dxdraw->grab().toImage().pixel(w / 2, h / 2), face)
        << "the view shows what the back surface holds";
    if (kChecksMemory) {
        EXPECT_LE(highestKb - baselineKb, kGrowthBoundKb) << "resident memory grew";
    }
}
