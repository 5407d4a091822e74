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
        return m_faults->failAt != Step::Current && m_inner->makeCurrent();
    }
    void doneCurrent() override { m_inner->doneCurrent(); }
    bool wasReset() override { return m_faults->reset || m_inner->wasReset(); }
    display::DrawingContext &inner() { return *m_inner; }

private:
    std::unique_ptr<display::DrawingContext> m_inner;
    std::shared_ptr<Faults> m_faults;
};

} // namespace

void PrintTo(Step step, std::ostream *os)
{
    static constexpr const char *names[] = {
        "None",    "LoadLibrary",    "Display",     "Version", "Config", "Context",
        "Current", "PrimarySurface", "BackSurface", "Root",    "NoRoot", "Device"};
    *os << names[static_cast<int>(step)];
}

std::unique_ptr<display::RetainedLibrary> FaultyDisplayDriver::loadRetainedMode(std::string *cause)
{
    if (failing(Step::LoadLibrary)) {
        *cause = "/opt/boxviewer/" + m_inner->libraryFileName() +
                 ": cannot be opened: No such file or directory";
        return nullptr;
    }
    return m_inner->loadRetainedMode(cause);
}

std::unique_ptr<display::DrawingContext>
FaultyDisplayDriver::createContext(offscreen::Failure *failure, std::string *cause)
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
    for (const auto &fault : contextFaults) {
        if (failing(fault.step)) {
            *failure = fault.failure;
            *cause = fault.cause;
            return nullptr;
        }
    }
    auto context = m_inner->createContext(failure, cause);
    if (!context)
        return nullptr;
    // A new context has not been reset, whatever happened to the last one.
    m_faults->reset = false;
    return std::make_unique<ResettableContext>(std::move(context), m_faults);
}

bool FaultyDisplayDriver::openPrimarySurface(QWindow *window, std::string *cause)
{
    if (failing(Step::PrimarySurface)) {
        *cause = "the view's window has no platform window";
        return false;
    }
    return m_inner->openPrimarySurface(window, cause);
}

std::unique_ptr<display::DrawingSurface>
FaultyDisplayDriver::createBackSurface(display::DrawingContext &context, int width, int height,
                                       bool wantDepth, offscreen::Failure *failure,
                                       std::string *cause)
{
    if (failing(Step::BackSurface)) {
        ++m_faults->backSurfacesRefused;
        *failure = m_faults->backSurfaceReason;
        *cause = "glRenderbufferStorage(GL_RGBA8, " + std::to_string(width) + " x " +
                 std::to_string(height) + ") failed: GL_OUT_OF_MEMORY";
        return nullptr;
    }
    auto &own = dynamic_cast<ResettableContext &>(context);
    return m_inner->createBackSurface(own.inner(), width, height, wantDepth, failure, cause);
}

HRESULT FaultyDisplayDriver::createRoot(display::RetainedLibrary &library, IDirect3DRM **root)
{
    if (failing(Step::Root))
        return D3DRMERR_OUTOFMEMORY;
    if (failing(Step::NoRoot))
        return D3DRM_OK;
    return m_inner->createRoot(library, root);
}

HRESULT FaultyDisplayDriver::createDevice(IDirect3DRM &root, const D3DRMSURFACE &surface,
                                          IDirect3DRMDevice2 **device)
{
    if (failing(Step::Device))
        return D3DRMERR_DEVICEFAILED;
    return m_inner->createDevice(root, surface, device);
}

std::unique_ptr<vblank::VBlankClock> FaultyDisplayDriver::createVBlankClock(QWindow *window)
{
    return m_inner->createVBlankClock(window);
}

} // namespace fault
