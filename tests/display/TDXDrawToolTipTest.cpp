// The view's tooltip: its state before initialisation, the device, depth buffer
// and last render time once initialised, and the failure's message and cause.

#include "RecordedViewFixture.h"

#include <AskedToolTip.h>
#include <CaseName.h>
#include <EventCounter.h>
#include <QWidget>
#include <RecordingDisplayDriver.h>
#include <chrono>
#include <deque>
#include <display/TDXDraw.h>
#include <gtest/gtest.h>
#include <session/DisplayError.h>
#include <stdexcept>

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

using rows::PrintTo;

// Puts a scripted clock under the recorded view, so that render times come out exact. A test
// queues readings with nextRenderTakes, the view takes them through the function installed in
// SetUp, and toolTip() reads the resulting text. Readings must be queued before the render that
// uses them.
class ToolTipTest : public RecordedViewFixture
{
protected:
    void SetUp() override
    {
        // The base fixture goes first, because the clock is then installed on its view.
        RecordedViewFixture::SetUp();
        // Each reading of the clock takes the next time; none left is a fault.
        view->setRenderClock([this] {
            // front() on an empty deque is undefined, so this case returns early. ADD_FAILURE
            // marks the test as failed without leaving the function, which still has to return a
            // time.
            if (times.empty()) {
                ADD_FAILURE() << "the render clock was read more often than expected";
                return Clock::time_point{};
            }
            const Clock::time_point next = times.front();
            times.pop_front();
            return next;
        });
    }

    // The next render takes elapsed on the view's clock.
    void nextRenderTakes(Clock::duration elapsed)
    {
        // Only the difference between the two readings reaches the expectations. With 1200us the
        // queue holds 10 s and then 10.0012 s, and the view should report 1200us.
        const Clock::time_point start = Clock::time_point{} + 10s;
        times.push_back(start);
        times.push_back(start + elapsed);
    }

    std::string toolTip() const { return askedToolTip(*view); }

    // Readings still to be taken, oldest first. One left over means that a render read the clock
    // less often than expected.
    std::deque<Clock::time_point> times;
};

TEST_F(ToolTipTest, NamesTheStateBeforeInitialisation)
{
    EXPECT_EQ(toolTip(), "Not initialised yet.");
    // No reading is queued, so this call would fail the test if it touched the clock.
    view->Render(); // nothing drawn, so nothing timed
    EXPECT_EQ(toolTip(), "Not initialised yet.");
    EXPECT_FALSE(view->lastRenderTime().has_value());
}

struct DeviceCase
{
    const char *name;
    bool hardware;
    bool depthAvailable;
    TDXDraw::TDXDrawOptions stored;
    const char *toolTip;
};

// The depth line says 24-bit only where the platform offers a depth buffer and the options ask for
// one. The last two rows take away one of these conditions each. The device line follows the
// hardware flag alone.
const DeviceCase kDeviceCases[] = {
    {"SoftwareWithDepth", false, true, kStoredOptions,
     "Device: recording (software)\nDepth buffer: 24-bit\nLast render: none yet"},
    {"HardwareWithDepth", true, true, kStoredOptions,
     "Device: recording (hardware)\nDepth buffer: 24-bit\nLast render: none yet"},
    {"NoDepthBufferAvailable", false, false, kStoredOptions,
     "Device: recording (software)\nDepth buffer: none\nLast render: none yet"},
    {"DepthBufferNotAskedFor", true, true,
     kStoredOptions & ~TDXDraw::TDXDrawOptions(TDXDraw::doZBuffer),
     "Device: recording (hardware)\nDepth buffer: none\nLast render: none yet"},
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one the fixture already has.
class DeviceToolTipTest : public ToolTipTest, public ::testing::WithParamInterface<DeviceCase>
{
};

TEST_P(DeviceToolTipTest, NamesTheDeviceAndTheDepthBufferOnceInitialised)
{
    const DeviceCase &c = GetParam();
    // Platform and options are set before Initialize, because the text is expected to tell what
    // initialisation found.
    platform->hardware = c.hardware;
    platform->depthAvailable = c.depthAvailable;
    view->setOptions(c.stored);
    view->Initialize();
    EXPECT_EQ(toolTip(), c.toolTip);
}

INSTANTIATE_TEST_SUITE_P(Devices, DeviceToolTipTest, ::testing::ValuesIn(kDeviceCases), CaseName());

struct RenderTimeCase
{
    const char *name;
    Clock::duration elapsed;
    const char *lastLine;
};

// Times are shown in milliseconds to one decimal, even beyond a second: 16'660us is 16.66 ms and
// shows as 16.7, and 1'234'560us shows as 1234.6. 40us is 0.04 ms and would round to 0.0, so it
// has a wording of its own.
const RenderTimeCase kRenderTimeCases[] = {
    {"OneDecimal", 1200us, "Last render: 1.2 ms"},
    {"RoundsToTheNearestTenth", 16'660us, "Last render: 16.7 ms"},
    {"WholeMilliseconds", 25ms, "Last render: 25.0 ms"},
    {"Seconds", 1'234'560us, "Last render: 1234.6 ms"},
    {"TooShortToShow", 40us, "Last render: under 0.1 ms"},
};

class RenderTimeTest : public ToolTipTest, public ::testing::WithParamInterface<RenderTimeCase>
{
};

TEST_P(RenderTimeTest, ShowsHowLongTheLastRenderTook)
{
    const RenderTimeCase &c = GetParam();
    // Nothing is queued yet, so a clock reading during initialisation would fail the test.
    view->Initialize();
    nextRenderTakes(c.elapsed);
    view->Render();
    // The stored time is compared unrounded. An empty optional equals no duration, so a render
    // that recorded nothing fails here too.
    EXPECT_EQ(view->lastRenderTime(), c.elapsed);
    EXPECT_EQ(toolTip(),
              std::string("Device: recording (software)\nDepth buffer: 24-bit\n") + c.lastLine);
    // Together with the check for an empty queue in the clock, this pins the count at exactly two
    // readings.
    EXPECT_TRUE(times.empty()) << "the clock is read before and after the render";
}

INSTANTIATE_TEST_SUITE_P(Times, RenderTimeTest, ::testing::ValuesIn(kRenderTimeCases), CaseName());

TEST_F(ToolTipTest, EachRenderReplacesTheTimeAndRenderingThatDrawsNothingKeepsIt)
{
    view->Initialize();
    nextRenderTakes(3ms);
    view->Render();
    // The second time differs from the first, so a sum (10.5 ms) or a mean (5.25 ms) would not
    // pass for the expected 7.5 ms.
    nextRenderTakes(7500us);
    view->Render();
    EXPECT_EQ(toolTip(), "Device: recording (software)\nDepth buffer: 24-bit\nLast render: 7.5 ms");

    // A reset context: the render draws nothing and the clock is not read.
    platform->contextReset = true;
    view->Render();
    EXPECT_EQ(view->lastRenderTime(), Clock::duration(7500us));
}

TEST_F(ToolTipTest, SurfacesMadeAnewReportTheirOwnDepthBuffer)
{
    view->Initialize();
    // Changed after Initialize, so the view has already found a 24-bit buffer. The expected "none"
    // can come only from the surfaces made during Flip.
    platform->depthAvailable = false;
    platform->contextReset = true;
    view->Flip();
    ASSERT_NE(view->Surface(), nullptr);
    EXPECT_EQ(toolTip(), "Device: recording (software)\nDepth buffer: none\nLast render: none yet");
}

struct FailureCase
{
    const char *name;
    fault::Step step;
    const char *toolTip;
};

const FailureCase kFailureCases[] = {
    {"LibraryNotLoaded", fault::Step::LoadLibrary,
     "Initialisation failed: librecording.so not loaded\n"
     "/opt/boxviewer/librecording.so: cannot be opened: No such file or directory"},
    {"DisplayTooOld", fault::Step::Version,
     "Initialisation failed: Necessary since DirectX 6\nOpenGL 3.1 offered, 3.3 core needed"},
    {"NoBackSurface", fault::Step::BackSurface,
     "Initialisation failed: Surface cannot be made\n"
     "glRenderbufferStorage(GL_RGBA8, 529 x 377) failed: GL_OUT_OF_MEMORY"},
    {"DeviceStepFails", fault::Step::Device,
     "Initialisation failed: IDirect3DRMDevice2 cannot be made\n"
     "CreateDeviceFromSurface failed: D3DRMERR_DEVICEFAILED"},
};

class FailureToolTipTest : public ToolTipTest, public ::testing::WithParamInterface<FailureCase>
{
};

TEST_P(FailureToolTipTest, NamesTheFailureWithTheMessageShown)
{
    const FailureCase &c = GetParam();
    faults->failAt = c.step;
    // Stays empty if Initialize does not throw, which the assertion after the catch reports. An
    // exception of another type leaves the test and fails it.
    std::string shown;
    try {
        view->Initialize();
    } catch (const display::DisplayError &error) {
        shown = error.what();
    }
    ASSERT_FALSE(shown.empty()) << "no failure";
    EXPECT_EQ(view->failureMessage().toStdString(), shown);
    // The cause is the text after the first line break. Each row needs that break: without one,
    // find gives npos, adding 1 wraps to 0, and the whole text would be compared.
    EXPECT_EQ(view->failureCause().toStdString(),
              std::string(c.toolTip).substr(std::string(c.toolTip).find('\n') + 1));
    EXPECT_EQ(toolTip(), c.toolTip);
    // Neither call may throw or start the view afresh; the failure text has to outlast both.
    view->Render();
    view->Flip();
    EXPECT_EQ(toolTip(), c.toolTip) << "stays failed";
}

INSTANTIATE_TEST_SUITE_P(Steps, FailureToolTipTest, ::testing::ValuesIn(kFailureCases), CaseName());

TEST_F(ToolTipTest, IsMadeWhenAskedForAndNotByRendering)
{
    EventCounter changes(QEvent::ToolTipChange);
    // Installed before Initialize, so a tooltip set during initialisation would be counted as
    // well.
    view->installEventFilter(&changes);
    view->Initialize();
    for (int i = 0; i < 3; ++i) {
        nextRenderTakes(2ms);
        view->Render();
        view->Flip();
    }
    EXPECT_EQ(changes.count, 0) << "no render or present touches the tooltip";
    // This is QWidget's stored tooltip, not the fixture's toolTip(), which asks the view for its
    // text.
    EXPECT_TRUE(view->toolTip().isEmpty());
    EXPECT_EQ(toolTip(), "Device: recording (software)\nDepth buffer: 24-bit\nLast render: 2.0 ms");
    EXPECT_EQ(view->stateText().toStdString(), toolTip()) << "the one text, whoever asks";
}

TEST_F(ToolTipTest, AHandlersExceptionLeavesTheViewInitialisedAndSoNamed)
{
    // The handler runs inside Initialize, so its exception comes out of that call.
    QObject::connect(view, &TDXDraw::OnInitialize, view,
                     [](QObject *) { throw std::runtime_error("scene set-up failed"); });
    EXPECT_THROW(view->Initialize(), std::runtime_error);
    // A handler's exception is not a failure of the display: no message is kept, and the text
    // names the device as after an undisturbed start.
    EXPECT_TRUE(view->failureMessage().isEmpty());
    EXPECT_EQ(toolTip(),
              "Device: recording (software)\nDepth buffer: 24-bit\nLast render: none yet");
}

} // namespace
