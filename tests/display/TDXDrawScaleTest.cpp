// The view on screens of other pixel densities, against the recorded platform:
// its back surface holds the view in device pixels, and moving the window to a
// screen of another scale makes the surfaces anew and shows what was shown.
// Runs on Qt's offscreen platform with the screens of screens.json; windows
// open on 1-fractional, at a ratio of 1.5 (Qt orders the screens by name).

#include "OtherScreens.h"
#include "RecordedViewFixture.h"

#include <CaseName.h>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>
#include <ostream>

// For the rows both outside and inside the file's unnamed namespace.
using rows::PrintTo;

using Lines = std::vector<std::string>;

namespace {

using rows::PrintTo;

constexpr QRgb kBlack = 0xff000000u;

// Every pixel the view paints, at the screen's density.
bool paintsOnly(TDXDraw &view, QRgb colour)
{
    const QImage image = view.grab().toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != colour)
                return false;
    return true;
}

} // namespace

class ScaledViewTest : public RecordedViewFixture
{
protected:
    void SetUp() override
    {
        RecordedViewFixture::SetUp();
        ASSERT_EQ(QGuiApplication::primaryScreen()->devicePixelRatio(), 1.5)
            << "not on the screens of screens.json";
        QObject::connect(view, &TDXDraw::OnInitialize, view, [this] { ++initializations; });
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    // Moves the window onto the named screen and lets the view follow.
    void moveTo(const QString &name)
    {
        ASSERT_TRUE(moveOnto(*window, name)) << "the window did not reach " << name.toStdString();
        // The view makes its surfaces anew from the event loop, not inside the move.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    void renderAndPresent()
    {
        view->Render();
        view->Flip();
    }

    Lines since(size_t mark) const { return log->textsSince(mark); }

    int initializations = 0;
};

// ---- the surface's size ---------------------------------------------------

struct ScreenCase
{
    const char *name;
    const char *screen;
    int width;
    int height;
};

class ViewOnScreen : public ScaledViewTest, public ::testing::WithParamInterface<ScreenCase>
{
};

TEST_P(ViewOnScreen, MakesItsSurfaceAndViewportInDevicePixels)
{
    const ScreenCase &c = GetParam();
    moveTo(QString::fromLatin1(c.screen));
    const size_t mark = log->texts().size();
    view->Initialize();
    ASSERT_TRUE(view->Initialized());

    const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
    const Lines made = since(mark);
    EXPECT_NE(std::find(made.begin(), made.end(),
                        "driver.createBackSurface(" + size + ", depth, surface1)"),
              made.end());
    EXPECT_NE(std::find(made.begin(), made.end(),
                        "d3drm.CreateViewport(device1, frame2, 0, 0, " + std::to_string(c.width) +
                            ", " + std::to_string(c.height) + ", viewport1)"),
              made.end());
    EXPECT_EQ(view->Surface()->width(), c.width);
    EXPECT_EQ(view->Surface()->height(), c.height);
    // The stored size stays the control's own.
    EXPECT_EQ(view->SurfaceWidth(), 529);
    EXPECT_EQ(view->SurfaceHeight(), 377);

    // Painted over the whole view, not a pixel of the background beside it.
    renderAndPresent();
    EXPECT_TRUE(paintsOnly(*view, recording::kPictureColor));
    // Its picture, to keep, is the screen's pixels too.
    const QImage picture = view->picture();
    EXPECT_EQ(picture.size(), QSize(c.width, c.height));
    EXPECT_EQ(picture.devicePixelRatio(), 1.0);
    EXPECT_EQ(picture.pixel(c.width - 1, c.height - 1), recording::kPictureColor);
}

// 529 x 377 times the ratio, to the nearest whole pixel.
const ScreenCase kScreenCases[] = {
    {"Plain", "3-plain", 529, 377},
    {"QuarterMore", "4-quarter", 661, 471},
    {"Fractional", "1-fractional", 794, 566},
    {"Double", "2-double", 1058, 754},
};

INSTANTIATE_TEST_SUITE_P(Screens, ViewOnScreen, ::testing::ValuesIn(kScreenCases), CaseName());

// ---- moving to a screen of another scale ----------------------------------

TEST_F(ScaledViewTest, MovingToAnotherScaleMakesTheSurfacesAnewAndDrawsThePictureAgain)
{
    view->Initialize();
    renderAndPresent();
    const size_t mark = log->texts().size();

    moveTo(QStringLiteral("2-double"));
    EXPECT_EQ(since(mark),
              (Lines{"driver.createBackSurface(1058x754, depth, surface2)", "surface2.clear()",
                     "device1.RestoreSurface(1058x754, depth 24)",
                     "d3drm.CreateViewport(device1, frame2, 0, 0, 1058, 754, viewport2)",
                     "viewport2.SetBack(5000)", "~viewport1", "~surface1", "viewport2.Clear()",
                     "viewport2.Render(frame1)", "device1.Update()"}));
    EXPECT_EQ(view->Viewport()->GetBack(), 5000.0f);
    EXPECT_TRUE(allPixels(*view->Surface(), recording::kPictureColor));
    EXPECT_TRUE(paintsOnly(*view, recording::kPictureColor));
    EXPECT_EQ(initializations, 1) << "the set-up handlers ran again";

    // And back, the same way.
    moveTo(QStringLiteral("1-fractional"));
    EXPECT_EQ(view->Surface()->width(), 794);
    EXPECT_TRUE(paintsOnly(*view, recording::kPictureColor));

    // A screen of the same scale changes nothing.
    const size_t still = log->texts().size();
    window->move(window->pos() + QPoint(40, 0));
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(since(still).empty());
}

TEST_F(ScaledViewTest, AViewStillBlackStaysBlackOnAnotherScale)
{
    view->Initialize();
    const size_t mark = log->texts().size();

    moveTo(QStringLiteral("3-plain"));
    const Lines moved = since(mark);
    EXPECT_NE(
        std::find(moved.begin(), moved.end(), "driver.createBackSurface(529x377, depth, surface2)"),
        moved.end());
    EXPECT_EQ(std::count_if(moved.begin(), moved.end(),
                            [](const std::string &line) {
                                return line.find(".Render(") != std::string::npos ||
                                       line.find(".Update(") != std::string::npos;
                            }),
              0)
        << "nothing is rendered before the user asks for a picture";
    EXPECT_TRUE(allPixels(*view->Surface(), kBlack));
    EXPECT_TRUE(paintsOnly(*view, kBlack));
}

TEST_F(ScaledViewTest, ASurfaceOfTheNewSizeThatCannotBeMadeLeavesTheOldOnePaintedToScale)
{
    view->Initialize();
    renderAndPresent();
    faults->failAt = fault::Step::BackSurface;

    moveTo(QStringLiteral("2-double"));
    EXPECT_EQ(faults->backSurfacesRefused, 1);
    EXPECT_EQ(view->Surface()->width(), 794);
    EXPECT_EQ(view->surfaceRatio(), 1.5);
    // The old picture fills the view, only less sharp.
    EXPECT_TRUE(paintsOnly(*view, recording::kPictureColor));
    // Not asked again for every picture at this scale.
    renderAndPresent();
    view->repaint();
    QCoreApplication::processEvents();
    EXPECT_EQ(faults->backSurfacesRefused, 1);
    EXPECT_TRUE(view->Initialized());

    // A screen of yet another scale is tried afresh.
    faults->failAt = fault::Step::None;
    moveTo(QStringLiteral("3-plain"));
    EXPECT_EQ(view->Surface()->width(), 529);
    EXPECT_TRUE(paintsOnly(*view, recording::kPictureColor));
}

TEST_F(ScaledViewTest, ADeviceThatRefusesTheNewSurfaceIsMadeAnewAtTheNewSizeOnTheNextPresent)
{
    view->Initialize();
    renderAndPresent();
    auto *device = dynamic_cast<recording::Device *>(view->D3DRMDevice2());
    ASSERT_NE(device, nullptr);
    device->setRestoreFails(true);

    moveTo(QStringLiteral("2-double"));
    // Neither the new surface nor the old one is taken: the surfaces count as lost.
    size_t mark = log->texts().size();
    view->Render();
    EXPECT_TRUE(since(mark).empty()) << "drawn with a device bound to no surface";

    device->setRestoreFails(false);
    view->Flip();
    const Lines restored = since(mark);
    EXPECT_NE(
        std::find(restored.begin(), restored.end(), "device1.RestoreSurface(1058x754, depth 24)"),
        restored.end());
    EXPECT_NE(std::find(restored.begin(), restored.end(),
                        "d3drm.CreateViewport(device1, frame2, 0, 0, 1058, 754, viewport2)"),
              restored.end());
    EXPECT_TRUE(paintsOnly(*view, kBlack)) << "restored surfaces show black until a render";

    renderAndPresent();
    EXPECT_TRUE(paintsOnly(*view, recording::kPictureColor));
    EXPECT_EQ(initializations, 1);
}

TEST_F(ScaledViewTest, SurfacesLostDuringAChangeOfScaleComeBackAtTheNewScale)
{
    view->Initialize();
    renderAndPresent();
    platform->contextReset = true;

    moveTo(QStringLiteral("2-double"));
    // Lost: nothing can be made now; the next present makes them at the new size.
    EXPECT_EQ(view->surfaceRatio(), 1.5);
    view->Flip();
    ASSERT_EQ(view->Surface()->width(), 1058);
    EXPECT_EQ(view->surfaceRatio(), 2.0) << "the new surfaces are the new scale's";
    EXPECT_TRUE(paintsOnly(*view, kBlack)) << "restored surfaces show black until a render";

    renderAndPresent();
    // Painted one to one over the whole view: at the old scale the picture would overflow it.
    EXPECT_TRUE(paintsOnly(*view, recording::kPictureColor));
    EXPECT_EQ(initializations, 1);
}
