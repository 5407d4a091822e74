/*
 * Stands in for a real display when the session's objects are tested: it hands out a library, a
 * context, a memory surface and a vertical-blank clock, and writes a line to a shared log for each
 * step. Destructors of the library, context and surface log too, so a test can check the order of
 * release as well as of creation. The objects hold the log and, where they need it, the platform
 * by shared pointer, so they stay valid after the driver is gone.
 */
#include "FakeDisplayDriver.h"

#include <QWidget>
#include <algorithm>
#include <string>

namespace fake {

namespace {

class Library final : public display::RetainedLibrary
{
public:
    Library(std::shared_ptr<Log> log, std::shared_ptr<Platform> platform)
        : m_log(std::move(log)), m_platform(std::move(platform))
    {
    }
    ~Library() override { m_log->push_back("~library"); }
    HRESULT Direct3DRMCreate(IDirect3DRM **root) override
    {
        m_log->push_back("Direct3DRMCreate()");
        *root = m_log->make<Root>(m_log, m_platform->rootFaults, m_platform->hardware);
        return D3DRM_OK;
    }

private:
    std::shared_ptr<Log> m_log;
    std::shared_ptr<Platform> m_platform;
};

class Context final : public display::DrawingContext
{
public:
    // The number goes into the name so that the log tells a replaced context from its successor,
    // as in "~context1" after a reset.
    Context(std::shared_ptr<Log> log, std::shared_ptr<Platform> platform, int number)
        : m_log(std::move(log)), m_platform(std::move(platform)),
          m_name("context" + std::to_string(number))
    {
    }
    ~Context() override { m_log->push_back("~" + m_name); }
    bool makeCurrent() override { return true; }
    // Reads the shared flag at each call, so a test can reset a context that has already been
    // made.
    bool wasReset() override { return m_platform->contextReset; }

private:
    std::shared_ptr<Log> m_log;
    std::shared_ptr<Platform> m_platform;
    std::string m_name;
};

class Surface final : public display::DrawingSurface
{
public:
    // The width is widened to size_t before the multiplication, so the product is not computed in
    // int, where a large size could overflow.
    Surface(std::shared_ptr<Log> log, int width, int height, int depthBits)
        : m_log(std::move(log)), m_width(width), m_height(height), m_depthBits(depthBits),
          // Not black, so a missing clear shows.
          m_pixels(static_cast<size_t>(width) * height, 0xffff00ffu)
    {
    }
    ~Surface() override { m_log->push_back("~surface"); }
    // Points straight into this surface's own pixels, so what is drawn through it shows up in
    // pixels(). The pointer is good for as long as the surface lives, since the vector is never
    // resized.
    D3DRMSURFACE description() override
    {
        return {0, m_width, m_height, m_depthBits, m_pixels.data()};
    }
    int width() const override { return m_width; }
    int height() const override { return m_height; }
    int depthBits() const override { return m_depthBits; }
    void clear() override
    {
        m_log->push_back("surface.clear()");
        std::fill(m_pixels.begin(), m_pixels.end(), 0xff000000u);
    }
    const std::uint32_t *pixels() const override { return m_pixels.data(); }

private:
    std::shared_ptr<Log> m_log;
    int m_width;
    int m_height;
    int m_depthBits;
    std::vector<std::uint32_t> m_pixels;
};

} // namespace

std::unique_ptr<display::RetainedLibrary> DisplayDriver::loadRetainedMode()
{
    m_log->push_back("loadRetainedMode()");
    return std::make_unique<Library>(m_log, m_platform);
}

std::unique_ptr<display::DrawingContext>
DisplayDriver::createContext(display::ContextFailure *failure)
{
    m_log->push_back("createContext()");
    *failure = display::ContextFailure::None;
    // The flag belongs to the platform and not to one context, so making a new context is what
    // ends the reset; left set, the new context would report itself lost at once.
    m_platform->contextReset = false;
    return std::make_unique<Context>(m_log, m_platform, ++m_platform->contextsMade);
}

bool DisplayDriver::openPrimarySurface(QWidget &)
{
    m_log->push_back("openPrimarySurface()");
    return true;
}

std::unique_ptr<display::DrawingSurface>
DisplayDriver::createBackSurface(display::DrawingContext &, int width, int height, bool wantDepth)
{
    m_log->push_back("createBackSurface(" + std::to_string(width) + "x" + std::to_string(height) +
                     (wantDepth ? ", depth)" : ")"));
    // Depth must be both asked for and available. With depthAvailable off the log still says
    // "depth", as that was the request, but the surface reports 0 bits.
    return std::make_unique<Surface>(m_log, width, height,
                                     wantDepth && m_platform->depthAvailable ? 24 : 0);
}

std::unique_ptr<display::VBlankClock> DisplayDriver::createVBlankClock(QWidget &)
{
    m_log->push_back("createVBlankClock()");
    // The timer's functions capture this copy and not the driver, so the clock may outlive it. A
    // sleep returns at once and moves now on by its length: after one of 20 ms the clock reads 20
    // ms later.
    std::shared_ptr<Platform> platform = m_platform;
    display::VBlankClock::Timer timer{[platform] { return platform->now; },
                                      [platform](std::chrono::steady_clock::duration d) {
                                          platform->sleeps.push_back(d);
                                          platform->now += d;
                                      }};
    return std::make_unique<display::VBlankClock>(m_platform->refreshRate, std::move(timer));
}

} // namespace fake
