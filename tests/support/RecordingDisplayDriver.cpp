#include "RecordingDisplayDriver.h"

#include <algorithm>
#include <vector>

namespace recording {

namespace {

// The library's entry point makes a recording root.
class RecordingLibrary final : public display::RetainedLibrary
{
public:
    explicit RecordingLibrary(std::shared_ptr<Log> log) : m_log(std::move(log)) {}
    HRESULT Direct3DRMCreate(IDirect3DRM **root) override
    {
        *root = RefPtr<Root>::adopt(new Root(m_log)).detach();
        return D3DRM_OK;
    }

private:
    std::shared_ptr<Log> m_log;
};

class Context final : public display::DrawingContext
{
public:
    bool makeCurrent() override { return true; }
    bool wasReset() override { return false; }
};

class Surface final : public display::DrawingSurface
{
public:
    Surface(int width, int height, int depthBits)
        : m_width(width), m_height(height), m_depthBits(depthBits),
          m_pixels(static_cast<size_t>(width) * static_cast<size_t>(height), 0xff000000u)
    {
    }
    D3DRMSURFACE description() override
    {
        return {0, m_width, m_height, m_depthBits, m_pixels.data()};
    }
    int width() const override { return m_width; }
    int height() const override { return m_height; }
    int depthBits() const override { return m_depthBits; }
    void clear() override { std::fill(m_pixels.begin(), m_pixels.end(), 0xff000000u); }
    const std::uint32_t *pixels() const override { return m_pixels.data(); }

private:
    int m_width, m_height, m_depthBits;
    std::vector<std::uint32_t> m_pixels;
};

} // namespace

RecordingDisplayDriver::RecordingDisplayDriver(std::shared_ptr<Log> log, bool hardware)
    : m_log(std::move(log)), m_hardware(hardware)
{
}

std::unique_ptr<display::RetainedLibrary> RecordingDisplayDriver::loadRetainedMode()
{
    if (m_libraryMissing)
        return nullptr;
    return std::make_unique<RecordingLibrary>(m_log);
}

std::unique_ptr<display::DrawingContext>
RecordingDisplayDriver::createContext(display::ContextFailure *failure)
{
    *failure = display::ContextFailure::None;
    return std::make_unique<Context>();
}

bool RecordingDisplayDriver::openPrimarySurface(QWidget &)
{
    return true;
}

std::unique_ptr<display::DrawingSurface>
RecordingDisplayDriver::createBackSurface(display::DrawingContext &, int width, int height,
                                          bool wantDepth)
{
    return std::make_unique<Surface>(width, height, wantDepth ? 24 : 0);
}

HRESULT RecordingDisplayDriver::createDevice(IDirect3DRM &root, const D3DRMSURFACE &surface,
                                             IDirect3DRMDevice2 **device)
{
    const HRESULT result = root.CreateDeviceFromSurface(&surface, device);
    if (auto *recorded = dynamic_cast<Device *>(*device))
        recorded->setHardware(m_hardware);
    return result;
}

std::unique_ptr<display::VBlankClock> RecordingDisplayDriver::createVBlankClock(QWidget &)
{
    // A clock that never sleeps: tests wait for nothing.
    display::VBlankClock::Timer timer{[] { return display::VBlankClock::Clock::now(); },
                                      [](display::VBlankClock::Clock::duration) {}};
    return std::make_unique<display::VBlankClock>(60.0, timer);
}

} // namespace recording
