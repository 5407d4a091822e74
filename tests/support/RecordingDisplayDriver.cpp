/*
 * Plays the display driver without a window system: its factory methods hand out recording objects
 * and write to a shared Log, so the order of making, using and releasing can be read back. The
 * shared Platform holds the settings these objects consult, such as the reset flag, pixel layout
 * and refresh rate, and the simulated time that the clocks advance. A context marks itself current
 * per thread, and surfaces check that mark to note in the log when they are made or released
 * without it.
 */
#include "RecordingDisplayDriver.h"

#include <algorithm>
#include <cstdint>

namespace recording {

namespace {

// The library's entry point makes a recording root with the platform's faults.
class RecordingLibrary final : public display::RetainedLibrary
{
public:
    RecordingLibrary(std::shared_ptr<Log> log, std::shared_ptr<Platform> platform)
        : m_log(std::move(log)), m_platform(std::move(platform)), m_name(m_log->nextName("library"))
    {
    }
    ~RecordingLibrary() override { m_log->add("~" + m_name); }
    const std::string &name() const { return m_name; }
    HRESULT Direct3DRMCreate(IDirect3DRM **root) override
    {
        // The root's first reference is held by the RefPtr while the call is logged, then detach()
        // passes it to the caller, who must release it.
        auto made = RefPtr<Root>::adopt(new Root(m_log, m_platform->rootFaults));
        m_log->add(m_name + ".Direct3DRMCreate(" + made->name() + ")");
        *root = made.detach();
        return D3DRM_OK;
    }

private:
    // Must stay declared before m_name, whose initialiser calls nextName() on this member because
    // the parameter has already been moved from.
    std::shared_ptr<Log> m_log;
    std::shared_ptr<Platform> m_platform;
    std::string m_name;
};

class Context;

// The context current on each thread, as a driver's is.
thread_local const Context *t_current = nullptr;

// What an object made or released in context says of it when that context is not current
// on the calling thread, where a driver would fail or touch another context's objects.
std::string unlessCurrent(const Context *context)
{
    // Only addresses are compared, never followed, so a surface may ask this after its context has
    // been destroyed.
    return t_current == context ? std::string() : std::string(" with no context current");
}

class Context final : public display::DrawingContext
{
public:
    Context(std::shared_ptr<Log> log, std::shared_ptr<Platform> platform)
        : m_log(std::move(log)), m_platform(std::move(platform)), m_name(m_log->nextName("context"))
    {
    }
    ~Context() override
    {
        // Without this the thread would keep the address of a dead context, and a surface released
        // after its context would be logged as if that context were still current.
        if (t_current == this)
            t_current = nullptr;
        m_log->add("~" + m_name);
    }
    const std::string &name() const { return m_name; }
    bool makeCurrent() override
    {
        // Replaces whichever context was current on this thread; other threads keep theirs.
        t_current = this;
        return true;
    }
    void doneCurrent() override
    {
        // A context that is not the current one leaves the current one in place.
        if (t_current == this)
            t_current = nullptr;
    }
    // Read from the shared Platform at each call, so a test can report a reset in the middle of a
    // run.
    bool wasReset() override { return m_platform->contextReset; }

private:
    std::shared_ptr<Log> m_log;
    std::shared_ptr<Platform> m_platform;
    std::string m_name;
};

class Surface final : public display::DrawingSurface
{
public:
    Surface(std::shared_ptr<Log> log, const Context *context, int width, int height, int depthBits,
            offscreen::PixelLayout layout)
        : m_log(std::move(log)), m_context(context), m_name(m_log->nextName("surface")),
          m_width(width), m_height(height), m_depthBits(depthBits), m_layout(layout),
          // Not black, so a missing clear shows.
          m_pixels(static_cast<size_t>(width) * static_cast<size_t>(height),
                   offscreen::fromArgb(0xffff00ffu, layout))
    {
    }
    // The suffix is worked out at release: destroying the context first, or calling doneCurrent()
    // before this, adds " with no context current" to the line.
    ~Surface() override { m_log->add("~" + m_name + unlessCurrent(m_context)); }
    const std::string &name() const { return m_name; }
    D3DRMSURFACE description() override
    {
        // Lends out the surface's own pixel buffer, valid only while the surface lives. The vector
        // is never resized, so the address stays the same until then.
        return {0, m_width, m_height, m_depthBits, m_pixels.data(), m_layout};
    }
    int width() const override { return m_width; }
    int height() const override { return m_height; }
    int depthBits() const override { return m_depthBits; }
    void clear() override
    {
        m_log->add(m_name + ".clear()");
        // Opaque black is converted to the surface's layout first, since the pixels are stored in
        // that layout and not always as 0xAARRGGBB.
        std::fill(m_pixels.begin(), m_pixels.end(), offscreen::fromArgb(0xff000000u, m_layout));
    }
    const std::uint32_t *pixels() const override { return m_pixels.data(); }
    offscreen::PixelLayout layout() const override { return m_layout; }

private:
    std::shared_ptr<Log> m_log;
    // Its GL objects' context.
    const Context *m_context;
    std::string m_name;
    int m_width, m_height, m_depthBits;
    offscreen::PixelLayout m_layout;
    std::vector<std::uint32_t> m_pixels;
};

} // namespace

RecordingDisplayDriver::RecordingDisplayDriver(std::shared_ptr<Log> log,
                                               std::shared_ptr<Platform> platform)
    : m_log(std::move(log)), m_platform(std::move(platform))
{
}

RecordingDisplayDriver::RecordingDisplayDriver(std::shared_ptr<Log> log, bool hardware)
    : RecordingDisplayDriver(std::move(log), std::make_shared<Platform>())
{
    // The Platform was newly made by the delegated constructor, so everything but this setting
    // keeps its default.
    m_platform->hardware = hardware;
}

display::StepResult<std::unique_ptr<display::RetainedLibrary>>
RecordingDisplayDriver::loadRetainedMode()
{
    // This path returns before a library is made, so the log gets the failure line alone and no
    // library name is used up.
    if (m_libraryMissing) {
        m_log->add("driver.loadRetainedMode() failed");
        return display::StepFailure{{},
                                    "/recorded/" + m_platform->libraryFileName +
                                        ": cannot be opened: No such file or directory"};
    }
    auto library = std::make_unique<RecordingLibrary>(m_log, m_platform);
    m_log->add("driver.loadRetainedMode(" + library->name() + ")");
    return library;
}

display::StepResult<std::unique_ptr<display::DrawingContext>>
RecordingDisplayDriver::createContext()
{
    // A reset ends with the making of a new context. The flag is shared, so an older context still
    // alive stops reporting the reset as well.
    m_platform->contextReset = false;
    auto context = std::make_unique<Context>(m_log, m_platform);
    m_log->add("driver.createContext(" + context->name() + ")");
    return context;
}

display::StepResult<display::Done> RecordingDisplayDriver::openPrimarySurface(QWindow *)
{
    m_log->add("driver.openPrimarySurface()");
    return display::Done{};
}

display::StepResult<std::unique_ptr<display::DrawingSurface>>
RecordingDisplayDriver::createBackSurface(display::DrawingContext &context, int width, int height,
                                          bool wantDepth)
{
    // Gives null for a context of another kind, so the context passed should be one that
    // createContext() made.
    const auto *own = dynamic_cast<const Context *>(&context);
    // Depth is 24 bits only when it is both wanted and available, otherwise 0. The log line below
    // tells what was asked for: with depthAvailable false, a 64x48 request with depth still logs
    // "64x48, depth, " while the surface reports 0 bits.
    auto surface = std::make_unique<Surface>(m_log, own, width, height,
                                             wantDepth && m_platform->depthAvailable ? 24 : 0,
                                             m_platform->layout);
    m_log->add("driver.createBackSurface(" + std::to_string(width) + "x" + std::to_string(height) +
               (wantDepth ? ", depth, " : ", ") + surface->name() + ")" + unlessCurrent(own));
    return surface;
}

display::StepResult<RefPtr<IDirect3DRMDevice2>>
RecordingDisplayDriver::createDevice(IDirect3DRM &root, const D3DRMSURFACE &surface)
{
    // The base class makes the device; only a recording Device is then told whether to pass for
    // hardware. A result without an object goes back as it came.
    auto device = DisplayDriver::createDevice(root, surface);
    if (device.madeObject())
        if (auto *recorded = dynamic_cast<Device *>(device->get()))
            recorded->setHardware(m_platform->hardware);
    return device;
}

namespace {

vblank::VBlankClock::Timer platformTimer(const std::shared_ptr<Platform> &platform)
{
    // The two functions share one simulated time: a sleep of 5 ms is noted in sleeps and moves now
    // on by 5 ms, without any real waiting. Capturing the shared pointer keeps the Platform alive
    // as long as the timer.
    return {[platform] { return platform->now; },
            [platform](vblank::VBlankClock::Clock::duration d) {
                platform->sleeps.push_back(d);
                platform->now += d;
            }};
}

// A DRM output's blank on the platform's time: it begins at the next tick of the screen's rate.
class RecordedBlank final : public vblank::VBlankWait
{
public:
    explicit RecordedBlank(std::shared_ptr<Platform> platform)
        : m_ticks(platform->refreshRate, platformTimer(platform))
    {
    }
    // The time limit is ignored and the result is always a blank, so this wait never reports a
    // timeout.
    Result wait(std::chrono::nanoseconds) override
    {
        m_ticks.wait();
        return Result::VBlank;
    }

private:
    vblank::VBlankClock m_ticks;
};

} // namespace

std::unique_ptr<vblank::VBlankClock> RecordingDisplayDriver::createVBlankClock(QWindow *)
{
    m_log->add("driver.createVBlankClock()");
    // With drmOutput set, the clock also gets a blank source running on the same simulated time,
    // so a wait in either moves both on. Otherwise it gets null and has only the timer.
    return std::make_unique<vblank::VBlankClock>(
        m_platform->refreshRate, platformTimer(m_platform),
        m_platform->drmOutput ? std::make_unique<RecordedBlank>(m_platform) : nullptr);
}

bool RecordingDisplayDriver::screenComposited(QWindow *)
{
    // Looked up at each call and not logged, so a test can switch the answer while running and
    // repeated questions leave the log unchanged.
    return m_platform->composited;
}

} // namespace recording
