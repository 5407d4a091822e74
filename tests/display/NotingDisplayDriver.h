/*
 * Declares a driver that owns an inner driver and shares, with whoever built it, a map from step
 * name to thread id. A caller that keeps its own pointer to the map can read the entries even
 * after the driver has been handed on or destroyed. The mutex stays private to the driver.
 */
#pragma once

// A decorator over any display driver that notes the thread each step first
// runs on. Everything else passes through.

#include <display/DisplayDriver.h>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace noting {

using StepThreads = std::map<std::string, std::thread::id>;

class NotingDisplayDriver final : public display::DisplayDriver
{
public:
    NotingDisplayDriver(std::unique_ptr<display::DisplayDriver> inner,
                        std::shared_ptr<StepThreads> threads)
        : m_inner(std::move(inner)), m_threads(std::move(threads))
    {
    }
    // Leaves no entry in the map: this override is const and note is not.
    std::string libraryFileName() const override { return m_inner->libraryFileName(); }
    void fitToPicture(int width, int height) override;
    std::unique_ptr<display::RetainedLibrary> loadRetainedMode(std::string *cause) override;
    std::unique_ptr<display::DrawingContext> createContext(offscreen::Failure *failure,
                                                           std::string *cause) override;
    bool openPrimarySurface(QWindow *window, std::string *cause) override;
    std::unique_ptr<display::DrawingSurface>
    createBackSurface(display::DrawingContext &context, int width, int height, bool wantDepth,
                      offscreen::Failure *failure, std::string *cause) override;
    HRESULT createRoot(display::RetainedLibrary &library, IDirect3DRM **root) override;
    HRESULT createDevice(IDirect3DRM &root, const D3DRMSURFACE &surface,
                         IDirect3DRMDevice2 **device) override;
    std::unique_ptr<vblank::VBlankClock> createVBlankClock(QWindow *window) override;

private:
    // The first time each step runs.
    void note(const std::string &step);

    std::unique_ptr<display::DisplayDriver> m_inner;
    std::shared_ptr<StepThreads> m_threads;
    // One per driver, while the map is shared, so code outside cannot take it and must read the
    // map when no step can be running.
    std::mutex m_mutex;
};

} // namespace noting
