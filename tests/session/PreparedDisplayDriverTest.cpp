// The driver that makes the view's first objects ahead, on a thread of its own:
// the set-up finds them made, in its own order, fails as it would have with
// the cause each step gave, and nothing made ahead outlives the library.

#include "FaultyDisplayDriver.h"

#include <CaseName.h>
#include <RecordingDisplayDriver.h>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <session/DisplayError.h>
#include <session/DisplaySession.h>
#include <session/PreparedDisplayDriver.h>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace {

using rows::PrintTo;
using Lines = std::vector<std::string>;

// Notes the thread each step first runs on, and how often each is asked for; passes
// everything through.
class StepThreads final : public display::DisplayDriver
{
public:
    StepThreads(std::unique_ptr<display::DisplayDriver> inner,
                std::shared_ptr<std::map<std::string, std::thread::id>> threads,
                std::shared_ptr<std::map<std::string, int>> asked)
        : m_inner(std::move(inner)), m_threads(std::move(threads)), m_asked(std::move(asked))
    {
    }
    std::string libraryFileName() const override { return m_inner->libraryFileName(); }
    void fitToPicture(int width, int height) override
    {
        note("fitToPicture");
        m_inner->fitToPicture(width, height);
    }
    display::StepResult<std::unique_ptr<display::RetainedLibrary>> loadRetainedMode() override
    {
        note("loadRetainedMode");
        return m_inner->loadRetainedMode();
    }
    display::StepResult<std::unique_ptr<display::DrawingContext>> createContext() override
    {
        note("createContext");
        return m_inner->createContext();
    }
    display::StepResult<display::Done> openPrimarySurface(QWindow *window) override
    {
        note("openPrimarySurface");
        return m_inner->openPrimarySurface(window);
    }
    display::StepResult<std::unique_ptr<display::DrawingSurface>>
    createBackSurface(display::DrawingContext &context, int width, int height,
                      bool wantDepth) override
    {
        note("createBackSurface");
        return m_inner->createBackSurface(context, width, height, wantDepth);
    }
    display::StepResult<RefPtr<IDirect3DRM>> createRoot(display::RetainedLibrary &library) override
    {
        note("createRoot");
        return m_inner->createRoot(library);
    }
    display::StepResult<RefPtr<IDirect3DRMDevice2>>
    createDevice(IDirect3DRM &root, const D3DRMSURFACE &surface) override
    {
        note("createDevice");
        return m_inner->createDevice(root, surface);
    }
    std::unique_ptr<vblank::VBlankClock> createVBlankClock(QWindow *window) override
    {
        note("createVBlankClock");
        return m_inner->createVBlankClock(window);
    }

private:
    void note(const std::string &step)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_threads->emplace(step, std::this_thread::get_id());
        ++(*m_asked)[step];
    }
    std::unique_ptr<display::DisplayDriver> m_inner;
    std::shared_ptr<std::map<std::string, std::thread::id>> m_threads;
    std::shared_ptr<std::map<std::string, int>> m_asked;
    std::mutex m_mutex;
};

class PreparedDisplayDriverTest : public ::testing::Test
{
protected:
    // A session over the recording platform, its first steps made ahead for
    // width x height with a depth buffer, the thread started when start says.
    // The thread started through startThread when given.
    display::DisplaySession &
    session(int width = 64, int height = 48, bool start = true,
            const display::PreparedDisplayDriver::ThreadStart &startThread = nullptr)
    {
        auto prepared = std::make_unique<display::PreparedDisplayDriver>(
            std::make_unique<StepThreads>(
                std::make_unique<fault::FaultyDisplayDriver>(
                    std::make_unique<recording::RecordingDisplayDriver>(log, platform), faults),
                threads, asked),
            width, height, true);
        if (start)
            prepared->start(startThread);
        m_session.emplace(std::move(prepared));
        return *m_session;
    }

    // What the session's open throws, or nothing.
    std::optional<std::pair<std::string, std::string>> openFails(display::DisplaySession &s,
                                                                 int width = 64)
    {
        try {
            s.open(nullptr, width, 48, true);
        } catch (const display::DisplayError &error) {
            return std::pair{std::string(error.what()), error.cause()};
        }
        return std::nullopt;
    }

    Lines since(size_t mark) const { return log->textsSince(mark); }
    // The log from its first line equal to first on, at most count lines of it.
    Lines from(const std::string &first, size_t count) const
    {
        const Lines all = log->texts();
        const auto start = std::find(all.begin(), all.end(), first);
        return Lines(start,
                     start + std::min(static_cast<std::ptrdiff_t>(count), all.end() - start));
    }

    std::shared_ptr<recording::Log> log = std::make_shared<recording::Log>();
    std::shared_ptr<recording::Platform> platform = std::make_shared<recording::Platform>();
    std::shared_ptr<fault::Faults> faults = std::make_shared<fault::Faults>();
    std::shared_ptr<std::map<std::string, std::thread::id>> threads =
        std::make_shared<std::map<std::string, std::thread::id>>();
    std::shared_ptr<std::map<std::string, int>> asked =
        std::make_shared<std::map<std::string, int>>();
    std::optional<display::DisplaySession> m_session;
};

TEST_F(PreparedDisplayDriverTest, TheSetUpFindsItsFirstObjectsMadeOnTheThread)
{
    display::DisplaySession &s = session();
    s.open(nullptr, 64, 48, true);
    ASSERT_TRUE(s.isOpen());
    // Each object made once, in the set-up's order; the window's step and the
    // rest where the set-up runs.
    EXPECT_EQ(
        log->texts(),
        (Lines{"driver.loadRetainedMode(library1)", "driver.createContext(context1)",
               "driver.createBackSurface(64x48, depth, surface1)",
               "library1.Direct3DRMCreate(d3drm)",
               "d3drm.CreateDeviceFromSurface(64x48, depth 24, device1)",
               "driver.openPrimarySurface()", "surface1.clear()", "device1.SetTextureQuality(0)",
               "d3drm.CreateFrame(null, frame1)", "d3drm.CreateFrame(frame1, frame2)",
               "d3drm.CreateViewport(device1, frame2, 0, 0, 64, 48, viewport1)",
               "viewport1.SetBack(5000)", "driver.createVBlankClock()"}));
    const std::thread::id here = std::this_thread::get_id();
    for (const char *ahead :
         {"loadRetainedMode", "createContext", "createBackSurface", "createRoot", "createDevice"}) {
        ASSERT_EQ(threads->count(ahead), 1u) << ahead;
        EXPECT_NE(threads->at(ahead), here) << ahead << " made ahead";
    }
    for (const char *set : {"fitToPicture", "openPrimarySurface", "createVBlankClock"})
        EXPECT_EQ(threads->at(set), here) << set << " where the set-up runs";

    const size_t closing = log->texts().size();
    s.close();
    EXPECT_EQ(since(closing), (Lines{"~viewport1", "~frame2", "~frame1", "~device1", "~d3drm",
                                     "~surface1", "~context1", "~library1"}));
}

TEST_F(PreparedDisplayDriverTest, AnotherSizeGetsItsOwnSurfaceAndTheDeviceMovesOntoIt)
{
    display::DisplaySession &s = session(64, 48);
    s.open(nullptr, 96, 48, true);
    ASSERT_TRUE(s.isOpen());
    EXPECT_EQ(
        from("driver.openPrimarySurface()", 5),
        (Lines{"driver.openPrimarySurface()", "driver.createBackSurface(96x48, depth, surface2)",
               "surface2.clear()", "device1.RestoreSurface(96x48, depth 24)", "~surface1"}));
    EXPECT_EQ(s.surface()->width(), 96);
    EXPECT_EQ(recording::nameOf(s.device()), "device1");
    s.close();
    EXPECT_EQ(log->liveObjects(), 0);
}

// A step that fails fails where the set-up asks for it, as it would have
// without the thread, and nothing made ahead is left behind the library.
class PreparedFailureTest : public PreparedDisplayDriverTest,
                            public ::testing::WithParamInterface<fault::Step>
{
};

TEST_P(PreparedFailureTest, SaysWhatTheStepSaidAndReleasesEverything)
{
    faults->failAt = GetParam();
    auto plainLog = std::make_shared<recording::Log>();
    display::DisplaySession plain(std::make_unique<fault::FaultyDisplayDriver>(
        std::make_unique<recording::RecordingDisplayDriver>(plainLog, platform), faults));
    const auto expected = openFails(plain);
    ASSERT_TRUE(expected) << "the step fails without the thread";

    display::DisplaySession &s = session();
    EXPECT_EQ(openFails(s), expected);
    EXPECT_FALSE(s.isOpen());
    EXPECT_EQ(log->liveObjects(), 0);
    // The library was the last to go, or none was loaded.
    EXPECT_EQ(log->texts().empty() ? "~library1" : log->texts().back(), "~library1");
    // Nothing was made or released in a context that was not current, on either thread.
    for (const std::string &line : log->texts())
        EXPECT_EQ(line.find("no context current"), std::string::npos) << line;
    // Each step was asked for once, on the thread or by the set-up, as without the thread.
    for (const auto &[step, times] : *asked)
        EXPECT_EQ(times, 1) << step;
}

INSTANTIATE_TEST_SUITE_P(Steps, PreparedFailureTest,
                         ::testing::Values(fault::Step::LoadLibrary, fault::Step::Display,
                                           fault::Step::Context, fault::Step::Current,
                                           fault::Step::PrimarySurface, fault::Step::BackSurface,
                                           fault::Step::Root, fault::Step::NoRoot,
                                           fault::Step::Device),
                         [](const auto &row) {
                             std::ostringstream name;
                             fault::PrintTo(row.param, &name);
                             return name.str();
                         });

TEST_F(PreparedDisplayDriverTest, NotStartedEveryStepIsMadeWhenAsked)
{
    display::DisplaySession &s = session(64, 48, false);
    EXPECT_TRUE(log->texts().empty());
    s.open(nullptr, 64, 48, true);
    ASSERT_TRUE(s.isOpen());
    for (const auto &[step, thread] : *threads)
        EXPECT_EQ(thread, std::this_thread::get_id()) << step;
}

// The system refuses the thread (no more threads, or no memory for its stack): the
// set-up makes everything itself, as it does without this driver.
TEST_F(PreparedDisplayDriverTest, AThreadTheSystemRefusesIsNotWaitedFor)
{
    bool tried = false;
    display::DisplaySession &s = session(64, 48, true, [&](auto) -> std::jthread {
        tried = true;
        throw std::system_error(EAGAIN, std::generic_category(), "pthread_create");
    });
    ASSERT_TRUE(tried);
    EXPECT_TRUE(log->texts().empty());
    s.open(nullptr, 64, 48, true);
    ASSERT_TRUE(s.isOpen());
    ASSERT_FALSE(threads->empty());
    for (const auto &[step, thread] : *threads)
        EXPECT_EQ(thread, std::this_thread::get_id()) << step;
    EXPECT_EQ(log->texts().front(), "driver.loadRetainedMode(library1)");
    s.close();
    EXPECT_EQ(log->liveObjects(), 0);
}

// Everything made ahead and never taken goes in its own context, made current again where
// the driver goes, the library last: however far the thread got before a step failed.
struct LeftoverCase
{
    const char *name;
    fault::Step failAt;
    Lines released;
};

class PreparedLeftovers : public PreparedDisplayDriverTest,
                          public ::testing::WithParamInterface<LeftoverCase>
{
};

TEST_P(PreparedLeftovers, GoInTheirContextTheLibraryLast)
{
    faults->failAt = GetParam().failAt;
    auto prepared = std::make_unique<display::PreparedDisplayDriver>(
        std::make_unique<fault::FaultyDisplayDriver>(
            std::make_unique<recording::RecordingDisplayDriver>(log, platform), faults),
        64, 48, true);
    prepared->start();
    // A step the set-up takes waits for the thread: everything ahead is made by then.
    ASSERT_TRUE(prepared->createVBlankClock(nullptr));
    prepared.reset();
    Lines released;
    for (const std::string &line : log->texts())
        if (line.starts_with("~"))
            released.push_back(line);
    EXPECT_EQ(released, GetParam().released);
}

const LeftoverCase kLeftovers[] = {
    {"AllMade", fault::Step::None, {"~device1", "~d3drm", "~surface1", "~context1", "~library1"}},
    {"NoContext", fault::Step::Context, {"~library1"}},
    {"AContextNeverCurrent", fault::Step::Current, {"~context1", "~library1"}},
    {"NoSurface", fault::Step::BackSurface, {"~context1", "~library1"}},
    {"NoRoot", fault::Step::Root, {"~surface1", "~context1", "~library1"}},
    {"NoDevice", fault::Step::Device, {"~d3drm", "~surface1", "~context1", "~library1"}},
};

INSTANTIATE_TEST_SUITE_P(Steps, PreparedLeftovers, ::testing::ValuesIn(kLeftovers), CaseName());

// A second start starts no second thread.
TEST_F(PreparedDisplayDriverTest, StartsOneThreadHoweverOftenAsked)
{
    int started = 0;
    auto prepared = std::make_unique<display::PreparedDisplayDriver>(
        std::make_unique<recording::RecordingDisplayDriver>(log, platform), 64, 48, true);
    const auto counting = [&](std::function<void(std::stop_token)> work) {
        ++started;
        return std::jthread(std::move(work));
    };
    prepared->start(counting);
    prepared->start(counting);
    EXPECT_EQ(started, 1);
}

// Another size than made ahead, and the device made ahead cannot be moved onto the new
// surface: the set-up gets a device of its own on it.
TEST_F(PreparedDisplayDriverTest, ADeviceThatCannotMoveIsMadeAnewOnTheNewSurface)
{
    platform->rootFaults.restore = true;
    display::DisplaySession &s = session(64, 48);
    s.open(nullptr, 96, 48, true);
    ASSERT_TRUE(s.isOpen());
    EXPECT_EQ(
        from("driver.openPrimarySurface()", 7),
        (Lines{"driver.openPrimarySurface()", "driver.createBackSurface(96x48, depth, surface2)",
               "surface2.clear()", "device1.RestoreSurface(96x48, depth 24)", "~device1",
               "~surface1", "d3drm.CreateDeviceFromSurface(96x48, depth 24, device2)"}));
    EXPECT_EQ(recording::nameOf(s.device()), "device2");
    s.close();
    EXPECT_EQ(log->liveObjects(), 0);
}

// However far the thread got before it was asked to stop.
TEST_F(PreparedDisplayDriverTest, ADriverNeverUsedReleasesWhatItMadeTheLibraryLast)
{
    session();
    m_session.reset();
    EXPECT_EQ(log->liveObjects(), 0);
    EXPECT_EQ(log->texts().back(), "~library1");
    Lines released;
    for (const std::string &line : log->texts())
        if (line.starts_with("~"))
            released.push_back(line);
    Lines inOrder = {"~device1", "~d3drm", "~surface1", "~context1", "~library1"};
    std::erase_if(inOrder, [&](const std::string &line) {
        return std::find(released.begin(), released.end(), line) == released.end();
    });
    EXPECT_EQ(released, inOrder);
}

TEST_F(PreparedDisplayDriverTest, LostSurfacesAreMadeAnewAsWithoutTheThread)
{
    display::DisplaySession &s = session();
    s.open(nullptr, 64, 48, true);
    platform->contextReset = true;
    ASSERT_TRUE(s.surfacesLost());
    const size_t mark = log->texts().size();
    ASSERT_TRUE(s.restoreSurfaces());
    EXPECT_EQ(since(mark), (Lines{"~surface1", "~context1", "driver.createContext(context2)",
                                  "driver.createBackSurface(64x48, depth, surface2)",
                                  "surface2.clear()", "device1.RestoreSurface(64x48, depth 24)"}));
}

} // namespace
