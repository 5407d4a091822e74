/*
 * Injects failures into a chain of display drivers: each set-up step first compares itself with
 * the one step chosen in the shared Faults, and either returns a made-up failure or hands the call
 * to the wrapped driver. Contexts are wrapped on the way out and unwrapped again when a back
 * surface is made on them. Since Faults is read at call time, a test can change it after the
 * driver has been handed over.
 */
#include "FaultyDisplayDriver.h"

namespace fault {

namespace {

// Passes a context through, adding the decorator's reset.
class ResettableContext final : public display::DrawingContext
{
public:
    ResettableContext(std::unique_ptr<display::DrawingContext> inner,
                      std::shared_ptr<Faults> faults)
        : m_inner(std::move(inner)), m_faults(std::move(faults))
    {
    }
    bool makeCurrent() override
    {
        // The fault is tested first, so the wrapped context is never made current when this step
        // is the one to fail.
        return m_faults->failAt != Step::Current && m_inner->makeCurrent();
    }
    void doneCurrent() override { m_inner->doneCurrent(); }
    bool wasReset() override { return m_faults->reset || m_inner->wasReset(); }
    // createBackSurface needs this to give the wrapped driver the context that driver made, not
    // the wrapper.
    display::DrawingContext &inner() { return *m_inner; }

private:
    std::unique_ptr<display::DrawingContext> m_inner;
    std::shared_ptr<Faults> m_faults;
};

} // namespace

void PrintTo(Step step, std::ostream *os)
{
    // Indexed by the enumerator's value, so the order must match Step: Step::Config is 4 and picks
    // "Config". A new enumerator needs its name at the same place.
    static constexpr const char *names[] = {
        "None",    "LoadLibrary",    "Display",     "Version", "Config", "Context",
        "Current", "PrimarySurface", "BackSurface", "Root",    "NoRoot", "Device"};
    *os << names[static_cast<int>(step)];
}

display::StepResult<std::unique_ptr<display::RetainedLibrary>>
FaultyDisplayDriver::loadRetainedMode()
{
    if (failing(Step::LoadLibrary))
        return display::StepFailure{{},
                                    "/opt/boxviewer/" + m_inner->libraryFileName() +
                                        ": cannot be opened: No such file or directory"};
    return m_inner->loadRetainedMode();
}

display::StepResult<std::unique_ptr<display::DrawingContext>> FaultyDisplayDriver::createContext()
{
    using offscreen::Failure;
    // Each step's failure as the EGL platform reports it.
    const struct
    {
        Step step;
        Failure failure;
        const char *cause;
    } contextFaults[] = {
        {Step::Display, Failure::Display, "surfaceless: eglInitialize failed: EGL_NOT_INITIALIZED"},
        {Step::Version, Failure::Version, "OpenGL 3.1 offered, 3.3 core needed"},
        {Step::Config, Failure::Config,
         "eglChooseConfig found no RGBA8 configuration that renders OpenGL"},
        {Step::Context, Failure::Context,
         "eglCreateContext(OpenGL 3.3 core) failed: EGL_BAD_ALLOC"},
    };
    // At most one row can match, as failAt holds a single step. The return comes before the
    // wrapped driver is asked, so no context is made.
    for (const auto &fault : contextFaults)
        if (failing(fault.step))
            return display::StepFailure{fault.failure, fault.cause};
    auto context = m_inner->createContext();
    // A real failure goes back unchanged and leaves the reset flag as it was.
    if (!context.madeObject())
        return context;
    // A new context has not been reset, whatever happened to the last one.
    m_faults->reset = false;
    // The wrapper shares the Faults, so setting reset later also affects a context already handed
    // out.
    return std::make_unique<ResettableContext>(std::move(*context), m_faults);
}

display::StepResult<display::Done> FaultyDisplayDriver::openPrimarySurface(QWindow *window)
{
    if (failing(Step::PrimarySurface))
        return display::StepFailure{{}, "the view's window has no platform window"};
    return m_inner->openPrimarySurface(window);
}

display::StepResult<std::unique_ptr<display::DrawingSurface>>
FaultyDisplayDriver::createBackSurface(display::DrawingContext &context, int width, int height,
                                       bool wantDepth)
{
    if (failing(Step::BackSurface)) {
        // Counts injected refusals only; a failure from the wrapped driver does not add to it.
        ++m_faults->backSurfacesRefused;
        return display::StepFailure{m_faults->backSurfaceReason,
                                    "glRenderbufferStorage(GL_RGBA8, " + std::to_string(width) +
                                        " x " + std::to_string(height) +
                                        ") failed: GL_OUT_OF_MEMORY"};
    }
    // The context must come from this class's createContext: the reference cast throws
    // std::bad_cast for any other type.
    auto &own = dynamic_cast<ResettableContext &>(context);
    return m_inner->createBackSurface(own.inner(), width, height, wantDepth);
}

display::StepResult<RefPtr<IDirect3DRM>>
FaultyDisplayDriver::createRoot(display::RetainedLibrary &library)
{
    // Root yields a failure result, while NoRoot below yields a successful one holding a null
    // pointer, so a caller has to check both.
    if (failing(Step::Root))
        return display::StepFailure{{},
                                    display::failedCall("Direct3DRMCreate", D3DRMERR_OUTOFMEMORY)};
    // A root that reports success and hands over none.
    if (failing(Step::NoRoot))
        return RefPtr<IDirect3DRM>();
    return m_inner->createRoot(library);
}

display::StepResult<RefPtr<IDirect3DRMDevice2>>
FaultyDisplayDriver::createDevice(IDirect3DRM &root, const D3DRMSURFACE &surface)
{
    if (failing(Step::Device))
        return display::StepFailure{
            {}, display::failedCall("CreateDeviceFromSurface", D3DRMERR_DEVICEFAILED)};
    return m_inner->createDevice(root, surface);
}

std::unique_ptr<vblank::VBlankClock> FaultyDisplayDriver::createVBlankClock(QWindow *window)
{
    return m_inner->createVBlankClock(window);
}

} // namespace fault
