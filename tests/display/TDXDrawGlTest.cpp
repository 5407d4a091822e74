// The display component on the real platform: EGL on this machine's driver and
// the retained-mode library loaded from the test's own directory.

#include "FaultyDisplayDriver.h"
#include "StoredOptions.h"
#include "ThreadNames.h"

#include <AskedToolTip.h>
#include <CaseName.h>
#include <EglDisplayDriver.h>
#include <LitSquare.h>
#include <QApplication>
#include <QBackingStore>
#include <QImage>
#include <QPalette>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <cstdlib>
#include <display/TDXDraw.h>
#include <dlfcn.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <offscreen/PixelLayout.h>
#include <qpa/qplatformbackingstore.h>
#include <session/DisplayError.h>
#include <session/SurfaceImage.h>

// For the rows both outside and inside the file's unnamed namespace.
using rows::PrintTo;

namespace {

using rows::PrintTo;

constexpr QRgb kBlack = 0xff000000u;

// The pixel in the middle of the back surface, at (264, 188) for 529 x 377. It needs a surface:
// Surface() is null after a failed initialisation.
std::uint32_t surfaceCentre(const TDXDraw &view)
{
    const auto *surface = view.Surface();
    return surface->argbAt(surface->width() / 2, surface->height() / 2);
}

// The same point as the view paints it. grab() makes the view paint itself into a pixmap, so this
// shows what reached the widget, while surfaceCentre shows what was drawn behind it.
QRgb screenCentre(TDXDraw &view)
{
    return view.grab().toImage().pixel(view.width() / 2, view.height() / 2);
}

} // namespace

// Holds a window that is already shown, and makes views in it on request, so that each test can
// choose the driver and connect its handlers before it calls Initialize itself.
class TDXDrawGlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        window->resize(696, 480);
        window->show();
    }

    // A view in the shown window drawing through driver (the real one by default).
    TDXDraw &makeView(std::unique_ptr<display::DisplayDriver> driver =
                          std::make_unique<display::EglDisplayDriver>())
    {
        // The window owns the view and deletes it in its own destructor, so the tests keep only a
        // reference.
        auto *view = new TDXDraw(std::move(driver), window.get());
        view->setGeometry(24, 24, 529, 377);
        view->setOptions(kStoredOptions);
        view->setAutoInitialize(false);
        // A child added to a window that is already visible stays hidden until it is shown itself.
        view->show();
        return *view;
    }

    std::unique_ptr<QWidget> window;
};

TEST_F(TDXDrawGlTest, InitialisesWithTheRealLibraryBlackUntilTheFirstRender)
{
    TDXDraw &view = makeView();
    // The handler runs inside Initialize, so the square is in the scene before the checks for
    // black below: they prove that nothing is drawn until Render, not that the scene is empty.
    QObject::connect(&view, &TDXDraw::OnInitialize, &view,
                     [&view] { addLitSquare(*view.D3DRM(), *view.Scene()); });
    view.Initialize();
    ASSERT_TRUE(view.Initialized());
    EXPECT_EQ(view.Surface()->width(), 529);
    EXPECT_EQ(view.Surface()->height(), 377);
    EXPECT_EQ(view.Viewport()->GetBack(), 5000.0f);
    // GetParent hands out a counted reference, which RefPtr gives back at the end of the test.
    RefPtr<IDirect3DRMFrame> parent;
    view.Camera()->GetParent(parent.put());
    EXPECT_EQ(parent.get(), view.Scene());
    EXPECT_EQ(surfaceCentre(view), kBlack);
    EXPECT_EQ(screenCentre(view), kBlack);

    view.Render();
    view.Flip();
    const std::uint32_t picture = surfaceCentre(view);
    EXPECT_NE(picture, kBlack) << "the square is in the back surface";
    EXPECT_EQ(screenCentre(view), picture) << "and in the view";
    // The square does not reach the corner, so this pixel tells a drawn square from a surface
    // filled with its colour.
    EXPECT_EQ(view.grab().toImage().pixel(2, 2), kBlack) << "around it the background";
}

// The back surface holds the words of Qt's raster backing stores, so painting
// it is a plain copy that nobody converts: what the window holds where the
// view is, is the surface's memory pixel for pixel.
TEST_F(TDXDrawGlTest, PaintsTheSurfacesOwnPixelsIntoTheWindow)
{
    TDXDraw &view = makeView();
    // Orange has different red and blue parts, so a swap of the two channels on the way to the
    // window would show; a grey or white square would hide it.
    QObject::connect(&view, &TDXDraw::OnInitialize, &view,
                     [&view] { addLitSquare(*view.D3DRM(), *view.Scene(), 1.0f, 0.5f, 0.0f); });
    // The backing store read below belongs to the window on the platform, so the window has to be
    // exposed first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    view.Initialize();
    ASSERT_TRUE(view.Initialized());
    view.Render();
    view.Flip();
    const display::DrawingSurface &surface = *view.Surface();
    EXPECT_EQ(display::imageFormat(surface.layout()), QImage::Format_RGB32);
    // The platform's own image of the window, not a grab, which would paint the view a second time
    // into another pixmap.
    const QImage store = window->backingStore()->handle()->toImage();
    ASSERT_TRUE(store.format() == QImage::Format_RGB32 ||
                store.format() == QImage::Format_ARGB32_Premultiplied)
        << "the backing store holds the same words: " << store.format();
    // The view's corner in the window, here (24, 24); surface pixel (x, y) is then looked up at
    // (24 + x, 24 + y).
    const QPoint at = view.mapTo(window.get(), QPoint(0, 0));
    int orange = 0;
    for (int y = 0; y < surface.height(); ++y) {
        for (int x = 0; x < surface.width(); ++x) {
            const QRgb painted = store.pixel(at.x() + x, at.y() + y);
            ASSERT_EQ(painted, surface.argbAt(x, y)) << "at " << x << ", " << y;
            // Counts the pixels with more red than blue. Black ones add nothing, so the total
            // shows that the comparison above did not merely match one black picture with another.
            orange += qRed(painted) > qBlue(painted) ? 1 : 0;
        }
    }
    EXPECT_GT(orange, 1000) << "the orange square is painted";
}

// A picture the size of the view: the software rasterizer draws it on the
// thread that renders, and wakes no other.
TEST_F(TDXDrawGlTest, DrawsTheViewOnTheRenderingThreadAlone)
{
    // With a value from outside, the check for "0" below would not show what initialising and
    // rendering set.
    if (std::getenv("LP_NUM_THREADS") != nullptr) {
        GTEST_SKIP() << "LP_NUM_THREADS is set already: " << std::getenv("LP_NUM_THREADS");
    }
    TDXDraw &view = makeView();
    view.Initialize();
    ASSERT_TRUE(view.Initialized());
    view.Render();
    EXPECT_STREQ(std::getenv("LP_NUM_THREADS"), "0");
    // The thread count says something only where llvmpipe draws; with another driver just the
    // variable is checked.
    if (std::string(view.D3DRMDevice()->GetDriverName()).find("llvmpipe") != std::string::npos) {
        EXPECT_EQ(threadsNamed("llvmpipe"), 0);
    }
}

TEST_F(TDXDrawGlTest, OptionsInEffectForThisMachinesSoftwareDevice)
{
    TDXDraw &view = makeView();
    view.Initialize();
    ASSERT_TRUE(view.Initialized());
    // The test machine draws with llvmpipe, a software device.
    EXPECT_FALSE(view.D3DRMDevice()->IsHardware()) << view.D3DRMDevice()->GetDriverName();
    EXPECT_GT(view.Surface()->depthBits(), 0) << "llvmpipe offers a depth buffer";
    // Of the nine stored options five remain: doAllowReboot, doFlip, doHardware and doSelectDriver
    // are not in effect on this device.
    EXPECT_EQ(view.OptionsInEffect(), TDXDraw::doWaitVBlank | TDXDraw::doCenter | TDXDraw::do3D |
                                          TDXDraw::doRetainedMode | TDXDraw::doZBuffer);
}

TEST_F(TDXDrawGlTest, AMissingLibraryIsNamedByItsFileName)
{
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    TDXDraw &view = makeView(std::make_unique<display::EglDisplayDriver>(empty.path()));
    try {
        view.Initialize();
        // FAIL records the failure and returns from the test; it throws nothing, so the handler
        // below sees only what Initialize threw.
        FAIL() << "no exception";
    } catch (const display::DisplayError &error) {
        // The short message names just the file; the path and the system's reason travel
        // separately in cause().
        EXPECT_STREQ(error.what(), "libd3drm.so not loaded");
        EXPECT_EQ(error.cause(), empty.filePath("libd3drm.so").toStdString() +
                                     ": cannot be opened: No such file or directory");
    }
    EXPECT_EQ(view.state(), TDXDraw::State::Failed);
}

TEST_F(TDXDrawGlTest, ALibraryWithoutTheEntryPointIsNotLoaded)
{
    // The C library is a real shared object without Direct3DRMCreate.
    Dl_info info{};
    // Asks the loader which file holds dlopen, so the test needs no fixed path that would differ
    // between systems.
    ASSERT_NE(dladdr(reinterpret_cast<void *>(&dlopen), &info), 0);
    const QString path = QString::fromLocal8Bit(info.dli_fname);
    // Splits at the last slash: "/lib/libc.so.6" gives the directory "/lib" and the file
    // "libc.so.6", which the driver takes as separate arguments.
    const QString directory = path.left(path.lastIndexOf('/'));
    const std::string file = path.mid(path.lastIndexOf('/') + 1).toStdString();
    // Named as the library to load, whatever its digest.
    TDXDraw &view =
        makeView(std::make_unique<display::EglDisplayDriver>(directory, file, std::nullopt));
    try {
        view.Initialize();
        FAIL() << "no exception";
    } catch (const display::DisplayError &error) {
        EXPECT_EQ(std::string(error.what()), file + " not loaded");
        EXPECT_EQ(error.cause(), path.toStdString() + ": no Direct3DRMCreate in it");
    }
}

TEST_F(TDXDrawGlTest, TheRealBackSurfacesReasonReachesTheMessage)
{
    // Larger than any renderbuffer: the ground floor refuses it as a surface failure.
    display::EglDisplayDriver driver;
    auto context = driver.createContext();
    ASSERT_TRUE(context) << context.failure().cause;
    // The driver is asked directly first, to learn the full cause: its end depends on this
    // machine's largest renderbuffer, so only the opening is spelled out here, and the view below
    // must report the very same text. 1 << 30 is 1073741824, which still fits an int.
    const auto surface = driver.createBackSurface(**context, 1 << 30, 1 << 30, true);
    ASSERT_FALSE(surface);
    EXPECT_EQ(surface.failure().step, offscreen::Failure::Surface);
    const std::string tooLarge = "a 1073741824 x 1073741824 surface exceeds the largest "
                                 "renderbuffer, ";
    const std::string cause = surface.failure().cause;
    EXPECT_THAT(cause, ::testing::StartsWith(tooLarge));

    TDXDraw &view = makeView();
    // The view would otherwise not be held to the huge size set next, and its own 529 x 377 can be
    // made.
    view.setAutoSize(false);
    view.setSurfaceWidth(1 << 30);
    view.setSurfaceHeight(1 << 30);
    ::testing::internal::CaptureStderr();
    try {
        view.Initialize();
        // ADD_FAILURE goes on where FAIL would return, so the captured standard error is still
        // collected below and the capture does not stay open for later tests.
        ADD_FAILURE() << "no exception";
    } catch (const display::DisplayError &error) {
        EXPECT_STREQ(error.what(), "Surface cannot be made");
        EXPECT_EQ(error.cause(), cause);
    }
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Surface cannot be made: " + cause + "\n");
    EXPECT_EQ(askedToolTip(view), "Initialisation failed: Surface cannot be made\n" + cause);
}

TEST_F(TDXDrawGlTest, AViewWhoseWindowWasNeverShownHasNoPrimarySurface)
{
    QWidget hidden;
    // Declared after its parent, so it is destroyed first and leaves the parent's list of
    // children; in the other order the parent would delete an object on the stack.
    TDXDraw view(std::make_unique<display::EglDisplayDriver>(), &hidden);
    view.setGeometry(24, 24, 529, 377);
    view.setAutoInitialize(false);
    try {
        view.Initialize();
        FAIL() << "no exception";
    } catch (const display::DisplayError &error) {
        EXPECT_STREQ(error.what(), "Primary Surface cannot be made");
        EXPECT_EQ(error.cause(), "the view is in no native window");
    }
}

TEST_F(TDXDrawGlTest, LoadsTheLibraryFromTheExecutablesDirectory)
{
    const display::EglDisplayDriver driver;
    EXPECT_EQ(driver.libraryPath(),
              (QCoreApplication::applicationDirPath() + "/libd3drm.so").toStdString());
}

// A step at which the decorated driver is made to fail, and the message the view must then give.
struct RealFailureCase
{
    const char *name;
    fault::Step step;
    const char *message;
};

// TDXDrawGlTest already derives from Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class TDXDrawGlFailureTest : public TDXDrawGlTest,
                             public ::testing::WithParamInterface<RealFailureCase>
{
};

TEST_P(TDXDrawGlFailureTest, ReleasesWhatWasMadeAndStaysFailed)
{
    auto faults = std::make_shared<fault::Faults>();
    faults->failAt = GetParam().step;
    // The real driver does the work up to the chosen step, so there are real objects to release
    // when that step fails.
    TDXDraw &view = makeView(std::make_unique<fault::FaultyDisplayDriver>(
        std::make_unique<display::EglDisplayDriver>(), faults));
    try {
        view.Initialize();
        FAIL() << "no exception";
    } catch (const display::DisplayError &error) {
        EXPECT_STREQ(error.what(), GetParam().message);
    }
    EXPECT_EQ(view.state(), TDXDraw::State::Failed);
    EXPECT_EQ(view.D3DRM(), nullptr);
    EXPECT_EQ(view.Surface(), nullptr);
    // Both calls must do nothing harmful on a failed view, where the root and the surface are
    // null.
    view.Render();
    view.Flip();
    // A failed view paints the palette's button colour, which sets it apart from an initialised
    // view that has nothing drawn yet and is black.
    EXPECT_EQ(screenCentre(view), view.palette().color(QPalette::Button).rgb());

    // The platform is left as it was: another view initialises on it.
    TDXDraw &next = makeView();
    // This driver has no fault decorator, so a failure here would come from something the first
    // view left behind.
    next.Initialize();
    EXPECT_TRUE(next.Initialized());
}

const RealFailureCase kRealFailureCases[] = {
    {"LibraryNotLoaded", fault::Step::LoadLibrary, "libd3drm.so not loaded"},
    {"NoDisplay", fault::Step::Display, "DirectDraw cannot be initialized"},
    {"DisplayTooOld", fault::Step::Version, "Necessary since DirectX 6"},
    {"NoConfigAtDesktopDepth", fault::Step::Config, "3D device not found"},
    {"NoDrawingContext", fault::Step::Context, "IDirect3DDevice3 cannot be made"},
    {"NoPrimarySurface", fault::Step::PrimarySurface, "Primary Surface cannot be made"},
    {"NoBackSurface", fault::Step::BackSurface, "Surface cannot be made"},
    {"RootFails", fault::Step::Root, "Direct3D RetainedMode cannot be initialized"},
    {"DeviceFails", fault::Step::Device, "IDirect3DRMDevice2 cannot be made"},
};

INSTANTIATE_TEST_SUITE_P(Steps, TDXDrawGlFailureTest, ::testing::ValuesIn(kRealFailureCases),
                         CaseName());

// A view on the real driver behind the fault decorator, showing the lit square.
class LostGlViewTest : public TDXDrawGlTest
{
protected:
    // Leaves the view initialised with one frame presented, the state in which a context can be
    // lost.
    void SetUp() override
    {
        TDXDrawGlTest::SetUp();
        view = &makeView(std::make_unique<fault::FaultyDisplayDriver>(
            std::make_unique<display::EglDisplayDriver>(), faults));
        QObject::connect(view, &TDXDraw::OnInitialize, view,
                         [this] { addLitSquare(*view->D3DRM(), *view->Scene()); });
        view->Initialize();
        renderAndPresent();
        // The colour that a recovered view must show again. It must not be black, or the tests
        // could not tell a picture drawn again from an empty surface.
        picture = surfaceCentre(*view);
        ASSERT_NE(picture, kBlack);
    }

    void renderAndPresent()
    {
        view->Render();
        view->Flip();
    }

    // Shared with the decorator inside the view, so a test can switch a fault on or off after the
    // driver has been handed over.
    std::shared_ptr<fault::Faults> faults = std::make_shared<fault::Faults>();
    TDXDraw *view = nullptr; // owned by the window
    std::uint32_t picture = 0;
};

TEST_F(LostGlViewTest, ALostContextIsMadeAnewAndTheSceneDrawsAgain)
{
    faults->reset = true;
    // This frame meets the loss: the view ends it with a new, still black surface. Only the next
    // one draws the scene, so the two frames are checked separately.
    renderAndPresent();
    EXPECT_EQ(surfaceCentre(*view), kBlack);
    EXPECT_EQ(screenCentre(*view), kBlack);

    renderAndPresent();
    EXPECT_EQ(surfaceCentre(*view), picture) << "the device drew the scene into the new surface";
    EXPECT_EQ(screenCentre(*view), picture);
}

TEST_F(LostGlViewTest, ALostContextThatCannotBeMadeAgainPaintsBlackUntilItCan)
{
    faults->reset = true;
    // Set together with the loss, so the attempt to replace the lost surface fails too and the
    // view is left without one.
    faults->failAt = fault::Step::BackSurface;
    renderAndPresent();
    ASSERT_EQ(view->Surface(), nullptr) << "no surface could be made";
    EXPECT_EQ(screenCentre(*view), kBlack);
    // Not the colour of a failed initialisation: the view still counts on getting its surface
    // back.
    EXPECT_NE(screenCentre(*view), view->palette().color(QPalette::Button).rgb());

    faults->failAt = fault::Step::None;
    // With the fault gone, a call is let pass before the frame that is checked, since in the test
    // above the frame that recovered was still black.
    view->Flip();
    renderAndPresent();
    EXPECT_EQ(screenCentre(*view), picture);
}
