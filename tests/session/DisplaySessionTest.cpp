// The display session on its own: no window, no widget, no application object.
// It makes the view's objects in order, words a failed step as the step said
// it failed, restores lost surfaces and releases everything, the library last.

#include "FaultyDisplayDriver.h"

#include <CaseName.h>
#include <RecordingDisplayDriver.h>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <session/DisplayError.h>
#include <session/DisplaySession.h>
#include <string>
#include <vector>

namespace {

using rows::PrintTo;

using Lines = std::vector<std::string>;

// Drives a display session through opening, drawing, loss, resizing and closing, and judges it by
// the calls it makes. The session talks to a faulty driver wrapped round a recording one, which
// writes each step and each release as a line in a shared log. A test notes the log's length,
// acts, and compares the lines added since, so both the calls and their order count. Objects are
// numbered by kind as they are made, so "surface2" in a line tells a new surface from the first.
// Failures and lost contexts are brought about through the shared faults and platform objects.
class DisplaySessionTest : public ::testing::Test
{
protected:
    // The session owns the drivers from here on. The fixture keeps the log, faults and platform by
    // shared pointer, so a test can still read and steer them.
    DisplaySessionTest()
        : session(std::make_unique<fault::FaultyDisplayDriver>(
              std::make_unique<recording::RecordingDisplayDriver>(log, platform), faults))
    {
    }

    // The expected lines spell out 64x48, so a change of these defaults must be made there too.
    void open(int width = 64, int height = 48) { session.open(nullptr, width, height, true); }

    Lines since(size_t mark) const { return log->textsSince(mark); }

    std::shared_ptr<recording::Log> log = std::make_shared<recording::Log>();
    std::shared_ptr<recording::Platform> platform = std::make_shared<recording::Platform>();
    std::shared_ptr<fault::Faults> faults = std::make_shared<fault::Faults>();
    // Must stay declared after the three members above: members are initialised in declaration
    // order, and the constructor passes those three to the driver.
    display::DisplaySession session;
};

TEST_F(DisplaySessionTest, OpensWithoutAWindowInTheSetUpOrderAndClosesTheLibraryLast)
{
    open();
    ASSERT_TRUE(session.isOpen());
    // The order follows what each step needs: the root comes out of the loaded library, the device
    // needs the root and the surface, and the viewport needs the device and the camera. The
    // camera, frame2, is made as a child of the scene, frame1.
    EXPECT_EQ(
        log->texts(),
        (Lines{"driver.loadRetainedMode(library1)", "driver.createContext(context1)",
               "driver.openPrimarySurface()", "driver.createBackSurface(64x48, depth, surface1)",
               "surface1.clear()", "library1.Direct3DRMCreate(d3drm)",
               "d3drm.CreateDeviceFromSurface(64x48, depth 24, device1)",
               "device1.SetTextureQuality(0)", "d3drm.CreateFrame(null, frame1)",
               "d3drm.CreateFrame(frame1, frame2)",
               "d3drm.CreateViewport(device1, frame2, 0, 0, 64, 48, viewport1)",
               "viewport1.SetBack(5000)", "driver.createVBlankClock()"}));
    EXPECT_EQ(recording::nameOf(session.scene()), "frame1");
    EXPECT_EQ(recording::nameOf(session.camera()), "frame2");
    EXPECT_EQ(session.surface()->width(), 64);

    const size_t mark = log->texts().size();
    session.render();
    EXPECT_EQ(since(mark),
              (Lines{"viewport1.Clear()", "viewport1.Render(frame1)", "device1.Update()"}));

    const size_t closing = log->texts().size();
    session.close();
    EXPECT_FALSE(session.isOpen());
    // Each object goes before the one it was made from. The library goes last, because the code of
    // the objects made through it is unloaded with it.
    EXPECT_EQ(since(closing), (Lines{"~viewport1", "~frame2", "~frame1", "~device1", "~d3drm",
                                     "~surface1", "~context1", "~library1"}));
    EXPECT_EQ(session.root(), nullptr);
    EXPECT_EQ(session.surface(), nullptr);
}

// The back surface's step says why it failed; the message follows what it said.
struct SurfaceReasonCase
{
    const char *name;
    offscreen::Failure reason;
    const char *message;
};

class SurfaceReasonTest : public DisplaySessionTest,
                          public ::testing::WithParamInterface<SurfaceReasonCase>
{
};

TEST_P(SurfaceReasonTest, IsCarriedIntoTheMessageAndNothingIsLeftOpen)
{
    // The fault has to be set before open, which runs all the steps in one call.
    faults->failAt = fault::Step::BackSurface;
    faults->backSurfaceReason = GetParam().reason;
    try {
        open();
        // FAIL returns from the test, so the checks after the catch run only when open has thrown.
        FAIL() << "no exception";
    } catch (const display::DisplayError &error) {
        EXPECT_STREQ(error.what(), GetParam().message);
    }
    EXPECT_FALSE(session.isOpen());
    // The library and the context come before the back surface in the set-up order, so a failure
    // there has to undo them, again with the library last.
    EXPECT_EQ(log->liveObjects(), 0);
    EXPECT_EQ(log->texts().back(), "~library1");
}

// The reason picks the words, not the step: a context lost while the surface is being made gets
// the device's message. Without a reason the surface's message is used.
const SurfaceReasonCase kSurfaceReasonCases[] = {
    {"Surface", offscreen::Failure::Surface, "Surface cannot be made"},
    {"ContextLostOnTheWay", offscreen::Failure::Context, "IDirect3DDevice3 cannot be made"},
    {"NoReasonGivenIsTheSurfacesOwn", offscreen::Failure::None, "Surface cannot be made"},
};

INSTANTIATE_TEST_SUITE_P(Reasons, SurfaceReasonTest, ::testing::ValuesIn(kSurfaceReasonCases),
                         CaseName());

TEST_F(DisplaySessionTest, AnEmptySizeMakesNoSurface)
{
    EXPECT_THROW(open(0, 48), display::DisplayError);
    EXPECT_FALSE(session.isOpen());
    EXPECT_EQ(log->liveObjects(), 0);
}

TEST_F(DisplaySessionTest, LostSurfacesAreMadeAnewAndTheDeviceBoundToThem)
{
    open();
    EXPECT_FALSE(session.surfacesLost());
    platform->contextReset = true;
    ASSERT_TRUE(session.surfacesLost());
    size_t mark = log->texts().size();
    session.render();
    EXPECT_TRUE(since(mark).empty()) << "nothing drawn through a reset context";

    ASSERT_TRUE(session.restoreSurfaces());
    // Here the old surface and context go before new ones are made, since the context itself is
    // lost. The root, device, frames and viewport live on, and device1 is only bound to the new
    // surface.
    EXPECT_EQ(since(mark), (Lines{"~surface1", "~context1", "driver.createContext(context2)",
                                  "driver.createBackSurface(64x48, depth, surface2)",
                                  "surface2.clear()", "device1.RestoreSurface(64x48, depth 24)"}));
    EXPECT_FALSE(session.surfacesLost());
    mark = log->texts().size();
    session.render();
    EXPECT_EQ(since(mark).size(), 3u);
}

TEST_F(DisplaySessionTest, ANewSizeGetsItsOwnSurfaceAndViewportOverTheSameCamera)
{
    open();
    size_t mark = log->texts().size();
    // The size already in force counts as success, an empty one as refusal, and neither touches
    // the driver.
    EXPECT_TRUE(session.resizeSurfaces(64, 48));
    EXPECT_FALSE(session.resizeSurfaces(0, 48));
    EXPECT_TRUE(since(mark).empty()) << "the same size, or none, makes nothing";

    EXPECT_TRUE(session.resizeSurfaces(96, 72));
    // Unlike a restore, a resize makes the new surface and viewport first and releases the old
    // ones at the end. The new viewport needs its back plane set again, while the device and the
    // camera are kept.
    EXPECT_EQ(since(mark), (Lines{"driver.createBackSurface(96x72, depth, surface2)",
                                  "surface2.clear()", "device1.RestoreSurface(96x72, depth 24)",
                                  "d3drm.CreateViewport(device1, frame2, 0, 0, 96, 72, viewport2)",
                                  "viewport2.SetBack(5000)", "~viewport1", "~surface1"}));
    EXPECT_EQ(session.surface()->width(), 96);
    EXPECT_EQ(recording::nameOf(session.viewport()), "viewport2");
    mark = log->texts().size();
    session.render();
    EXPECT_EQ(since(mark),
              (Lines{"viewport2.Clear()", "viewport2.Render(frame1)", "device1.Update()"}));

    // Lost: nothing is made now, not even at the size they have, and the restore makes
    // them at the new size.
    platform->contextReset = true;
    mark = log->texts().size();
    EXPECT_FALSE(session.resizeSurfaces(96, 72)) << "lost surfaces are no surfaces of that size";
    // Though refused, this size is remembered: the restore below builds 128x96, not the 96x72 in
    // force before the loss.
    EXPECT_FALSE(session.resizeSurfaces(128, 96));
    EXPECT_TRUE(since(mark).empty());
    ASSERT_TRUE(session.restoreSurfaces());
    const Lines restored = since(mark);
    // Only the presence of these lines is checked, not their place. The number 3 also shows that
    // the refused calls made no surface.
    EXPECT_NE(std::find(restored.begin(), restored.end(),
                        "driver.createBackSurface(128x96, depth, surface3)"),
              restored.end());
    EXPECT_NE(std::find(restored.begin(), restored.end(),
                        "d3drm.CreateViewport(device1, frame2, 0, 0, 128, 96, viewport3)"),
              restored.end());
    EXPECT_EQ(session.surface()->width(), 128);
}

TEST_F(DisplaySessionTest, AClosedSessionDoesNothing)
{
    // This session was never opened, so each call has to cope without a viewport, device or clock.
    session.render();
    session.clear();
    session.waitForVBlank(nullptr);
    EXPECT_FALSE(session.surfacesLost());
    EXPECT_FALSE(session.restoreSurfaces());
    EXPECT_FALSE(session.resizeSurfaces(64, 48));
    EXPECT_TRUE(log->texts().empty());
    // Waiting for the vertical blank must return at once here, without sleeping in place of the
    // missing clock.
    EXPECT_TRUE(platform->sleeps.empty());
}

} // namespace
