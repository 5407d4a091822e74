// The view on screens of other pixel densities, drawing with the real library:
// the picture is painted one to one into the window's device pixels, and on
// another scale it is the same scene, drawn again at that scale's size. Runs
// on Qt's offscreen platform with the screens of screens.json; windows open on
// 1-fractional, at a ratio of 1.5.

#include "OtherScreens.h"
#include "StoredOptions.h"

#include <EglDisplayDriver.h>
#include <LitSquare.h>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <display/TDXDraw.h>
#include <gtest/gtest.h>
#include <memory>
#include <session/PreparedDisplayDriver.h>
#include <session/SurfaceImage.h>
#include <vector>

namespace {

constexpr QRgb kBlack = 0xff000000u;

// The smallest rectangle holding every pixel of the surface that is not black.
QRect litBounds(const display::DrawingSurface &surface)
{
    QRect bounds;
    for (int y = 0; y < surface.height(); ++y)
        for (int x = 0; x < surface.width(); ++x)
            if (surface.argbAt(x, y) != kBlack)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

} // namespace

class ScaledViewGlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::primaryScreen()->devicePixelRatio(), 1.5)
            << "not on the screens of screens.json";
        window = std::make_unique<QWidget>();
        window->resize(696, 480);
        view = new TDXDraw(std::make_unique<display::EglDisplayDriver>(), window.get());
        view->setGeometry(24, 24, 529, 377);
        view->setOptions(kStoredOptions);
        view->setAutoInitialize(false);
        QObject::connect(view, &TDXDraw::OnInitialize, view, [this] {
            ++initializations;
            addLitSquare(*view->D3DRM(), *view->Scene());
        });
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        view->Initialize();
        ASSERT_TRUE(view->Initialized());
    }

    void moveTo(const QString &name)
    {
        ASSERT_TRUE(moveOnto(*window, name)) << "the window did not reach " << name.toStdString();
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return view->surfaceRatio() == window->devicePixelRatioF();
        })) << "the view did not follow the window to "
            << name.toStdString();
    }

    std::unique_ptr<QWidget> window;
    TDXDraw *view = nullptr; // owned by window
    int initializations = 0;
};

TEST_F(ScaledViewGlTest, AtAFractionalRatioThePictureIsPaintedOneToOne)
{
    view->Render();
    view->Flip();
    const display::DrawingSurface &surface = *view->Surface();
    ASSERT_EQ(QSize(surface.width(), surface.height()), QSize(794, 566));
    ASSERT_TRUE(litBounds(surface).isValid()) << "nothing drawn";

    // The whole window as it is painted: the view starts at (24, 24) * 1.5.
    const QImage painted = window->grab().toImage();
    ASSERT_EQ(painted.devicePixelRatio(), 1.5);
    int differing = 0;
    for (int y = 0; y < surface.height(); ++y)
        for (int x = 0; x < surface.width(); ++x)
            if (painted.pixel(36 + x, 36 + y) != surface.argbAt(x, y))
                ++differing;
    EXPECT_EQ(differing, 0) << "pixels of the back surface not on the screen as they are";
}

TEST_F(ScaledViewGlTest, OnAnotherScaleTheSameSceneIsDrawnAgainAtThatSize)
{
    view->Render();
    view->Flip();
    const QRect fractional = litBounds(*view->Surface());
    ASSERT_TRUE(fractional.isValid());

    moveTo(QStringLiteral("3-plain"));
    ASSERT_EQ(view->Surface()->width(), 529);
    const QRect plain = litBounds(*view->Surface());
    ASSERT_TRUE(plain.isValid()) << "not drawn again on the new scale";
    // The same field of view: the square takes the same part of the view.
    EXPECT_NEAR(plain.left() * 1.5, fractional.left(), 2.0);
    EXPECT_NEAR(plain.top() * 1.5, fractional.top(), 2.0);
    EXPECT_NEAR(plain.width() * 1.5, fractional.width(), 2.0);
    EXPECT_NEAR(plain.height() * 1.5, fractional.height(), 2.0);
    EXPECT_EQ(view->grab().toImage().pixel(264, 188), view->Surface()->argbAt(264, 188))
        << "the new picture shown";
    EXPECT_EQ(initializations, 1) << "the set-up handlers ran again";
}

// Its objects made ahead at the stored size, a view on a screen of another
// scale gets a surface of its size there, the device moved onto it: the same
// picture as a view whose driver made everything when asked.
TEST(PreparedScaledViewGlTest, DrawsWhatADeviceMadeForItsSizeDraws)
{
    QWidget window;
    window.resize(696, 480);
    auto prepared = std::make_unique<display::PreparedDisplayDriver>(
        std::make_unique<display::EglDisplayDriver>(), 529, 377, true);
    prepared->start();
    std::vector<std::unique_ptr<display::DisplayDriver>> drivers;
    drivers.push_back(std::move(prepared));
    drivers.push_back(std::make_unique<display::EglDisplayDriver>());
    std::vector<TDXDraw *> views;
    for (std::unique_ptr<display::DisplayDriver> &driver : drivers) {
        auto *view = new TDXDraw(std::move(driver), &window);
        view->setGeometry(24, 24, 529, 377);
        view->setOptions(kStoredOptions);
        view->setAutoInitialize(false);
        QObject::connect(view, &TDXDraw::OnInitialize, view,
                         [view] { addLitSquare(*view->D3DRM(), *view->Scene()); });
        views.push_back(view);
    }
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    std::vector<QImage> pictures;
    for (TDXDraw *view : views) {
        view->Initialize();
        ASSERT_TRUE(view->Initialized());
        view->Render();
        const display::DrawingSurface &surface = *view->Surface();
        ASSERT_EQ(QSize(surface.width(), surface.height()), QSize(794, 566));
        pictures.push_back(display::surfaceImage(surface).copy());
    }
    EXPECT_TRUE(litBounds(*views[0]->Surface()).isValid()) << "the square is drawn";
    EXPECT_EQ(pictures[0], pictures[1]);
}
