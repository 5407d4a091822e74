#pragma once

// A decorator over any display driver that injects faults: one chosen step of
// initialisation fails the way the platform would report it, with the cause the
// platform would give, and the contexts it hands out can be made to report a
// reset, or to refuse to be made current. Everything else passes through.

#include <memory>
#include <ostream>
#include <session/DisplayDriver.h>
#include <string>

namespace fault {

enum class Step
{
    None,
    LoadLibrary,    // the library or its entry point is missing
    Display,        // no display connection
    Version,        // the display or OpenGL is too old
    Config,         // no configuration at the desktop's depth
    Context,        // the drawing context cannot be made
    Current,        // the drawing context is made but cannot be made current
    PrimarySurface, // the view has no on-screen target
    BackSurface,    // the back surface cannot be made
    Root,           // the library's entry point reports a failure
    NoRoot,         // the library's entry point reports success and gives no root
    Device,         // the retained-mode device cannot be made
};
void PrintTo(Step step, std::ostream *os);

// Shared between the decorator and its test: what to break, and when.
struct Faults
{
    Step failAt = Step::None;
    // Why a failing back surface says it failed.
    offscreen::Failure backSurfaceReason = offscreen::Failure::Surface;
    // While set, every context handed out reports a reset.
    bool reset = false;
    // How many back surfaces were refused.
    int backSurfacesRefused = 0;
};

class FaultyDisplayDriver final : public display::DisplayDriver
{
public:
    FaultyDisplayDriver(std::unique_ptr<display::DisplayDriver> inner,
                        std::shared_ptr<Faults> faults)
        : m_inner(std::move(inner)), m_faults(std::move(faults))
    {
    }

    std::string libraryFileName() const override { return m_inner->libraryFileName(); }
    void fitToPicture(int width, int height) override { m_inner->fitToPicture(width, height); }
    display::StepResult<std::unique_ptr<display::RetainedLibrary>> loadRetainedMode() override;
    display::StepResult<std::unique_ptr<display::DrawingContext>> createContext() override;
    display::StepResult<display::Done> openPrimarySurface(QWindow *window) override;
    display::StepResult<std::unique_ptr<display::DrawingSurface>>
    createBackSurface(display::DrawingContext &context, int width, int height,
                      bool wantDepth) override;
    display::StepResult<RefPtr<IDirect3DRM>> createRoot(display::RetainedLibrary &library) override;
    display::StepResult<RefPtr<IDirect3DRMDevice2>>
    createDevice(IDirect3DRM &root, const D3DRMSURFACE &surface) override;
    std::unique_ptr<vblank::VBlankClock> createVBlankClock(QWindow *window) override;
    bool screenComposited(QWindow *window) override { return m_inner->screenComposited(window); }

private:
    bool failing(Step step) const { return m_faults->failAt == step; }
    std::unique_ptr<display::DisplayDriver> m_inner;
    std::shared_ptr<Faults> m_faults;
};

} // namespace fault
