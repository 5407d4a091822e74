#pragma once

// A display driver whose retained-mode library is the recording double: the
// view initialises without EGL or a GPU, and every step lands in the double's
// log beside the 3D calls. The context is a flag, current on one thread at a
// time as a driver's is (a back surface made or released where its context is
// not current says so in the log), the back surface a block of memory, and the
// vertical-blank clock runs on the platform's own time, which only its sleeps
// move on: tests wait for nothing. Its screen is scanned out by a DRM output
// and shown by no compositor unless the platform says otherwise.

#include "RecordingRetained.h"

#include <chrono>
#include <memory>
#include <session/DisplayDriver.h>
#include <string>
#include <vector>

namespace recording {

// What the recorded platform offers and how it misbehaves; tests change it at
// will, also while a view uses it.
struct Platform
{
    // Not the real library's name, so a message is seen to take the driver's.
    std::string libraryFileName = "librecording.so";
    // Whether the devices made say they draw on hardware.
    bool hardware = false;
    // Whether a back surface gets the depth buffer asked for.
    bool depthAvailable = true;
    // How the back surfaces made hold their pixels.
    offscreen::PixelLayout layout = offscreen::PixelLayout::Argb32;
    // Copied into each root as it is made.
    RootFaults rootFaults;
    // Set to make the current context report a reset; a new context clears it.
    bool contextReset = false;
    double refreshRate = 60.0;
    // Whether a DRM output scans the screen out (the clock waits on its blank, at the next
    // tick of refreshRate on the platform's time), and whether a compositor shows the window
    // now; read at each present.
    bool drmOutput = true;
    bool composited = false;
    std::chrono::steady_clock::time_point now{};
    // Every sleep of the vertical-blank clock, in order.
    std::vector<std::chrono::steady_clock::duration> sleeps;
};

class RecordingDisplayDriver final : public display::DisplayDriver
{
public:
    RecordingDisplayDriver(std::shared_ptr<Log> log, std::shared_ptr<Platform> platform);
    // A platform of its own, whose devices draw on hardware or not.
    explicit RecordingDisplayDriver(std::shared_ptr<Log> log, bool hardware = false);

    std::string libraryFileName() const override { return m_platform->libraryFileName; }
    display::StepResult<std::unique_ptr<display::RetainedLibrary>> loadRetainedMode() override;
    display::StepResult<std::unique_ptr<display::DrawingContext>> createContext() override;
    display::StepResult<display::Done> openPrimarySurface(QWindow *window) override;
    display::StepResult<std::unique_ptr<display::DrawingSurface>>
    createBackSurface(display::DrawingContext &context, int width, int height,
                      bool wantDepth) override;
    display::StepResult<RefPtr<IDirect3DRMDevice2>>
    createDevice(IDirect3DRM &root, const D3DRMSURFACE &surface) override;
    std::unique_ptr<vblank::VBlankClock> createVBlankClock(QWindow *window) override;
    bool screenComposited(QWindow *window) override;

    // Makes the library fail to load, as a missing file does, so the view's
    // initialisation fails.
    void setLibraryMissing(bool missing) { m_libraryMissing = missing; }

private:
    std::shared_ptr<Log> m_log;
    std::shared_ptr<Platform> m_platform;
    bool m_libraryMissing = false;
};

} // namespace recording
