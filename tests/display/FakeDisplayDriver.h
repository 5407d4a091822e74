#pragma once

// A display driver without drawing: the context is a flag, the back surface a
// block of memory, the library hands out the fake retained-mode root, and the
// vertical-blank clock runs on a fake timer that records its sleeps. All of
// it writes to the same log as the fake retained-mode objects.

#include "FakeRetained.h"

#include <chrono>
#include <display/DisplayDriver.h>
#include <memory>
#include <vector>

namespace fake {

// What the fake platform offers and how it misbehaves; tests change it at will.
struct Platform
{
    bool depthAvailable = true;
    bool hardware = false;
    RootFaults rootFaults;
    // Set to make the current context report a reset.
    bool contextReset = false;
    int contextsMade = 0;
    double refreshRate = 50.0;
    // Every sleep of the vertical-blank clock, in order.
    std::vector<std::chrono::steady_clock::duration> sleeps;
    std::chrono::steady_clock::time_point now{};
};

class DisplayDriver final : public display::DisplayDriver
{
public:
    DisplayDriver(std::shared_ptr<Log> log, std::shared_ptr<Platform> platform)
        : m_log(std::move(log)), m_platform(std::move(platform))
    {
    }

    std::string libraryFileName() const override { return "libfake.so"; }
    std::unique_ptr<display::RetainedLibrary> loadRetainedMode() override;
    std::unique_ptr<display::DrawingContext>
    createContext(display::ContextFailure *failure) override;
    bool openPrimarySurface(QWidget &view) override;
    std::unique_ptr<display::DrawingSurface> createBackSurface(display::DrawingContext &context,
                                                               int width, int height,
                                                               bool wantDepth) override;
    std::unique_ptr<display::VBlankClock> createVBlankClock(QWidget &view) override;

private:
    std::shared_ptr<Log> m_log;
    std::shared_ptr<Platform> m_platform;
};

} // namespace fake
