/*
 * Wraps another display driver and makes chosen steps of the set-up fail, passing everything else
 * on to the wrapped one. Each method first asks whether its step is to fail and, if so, answers
 * with that step's failure without calling the inner driver. Contexts come back inside a wrapper
 * that can also report a reset, and createBackSurface takes the wrapper off again, so a context
 * has to come from this driver's own createContext. The wrapper and the driver share one Faults
 * object, through which a reset reaches a context already in use.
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
    bool makeCurrent() override { return m_inner->makeCurrent(); }
    // The flag is read at each call, so a reset set after the context was made still shows, and it
    // goes on showing until createContext clears it. A real reset of the inner context is reported
    // too.
    bool wasReset() override { return m_faults->reset || m_inner->wasReset(); }
    display::DrawingContext &inner() { return *m_inner; }

private:
    std::unique_ptr<display::DrawingContext> m_inner;
    std::shared_ptr<Faults> m_faults;
};

} // namespace

// GoogleTest finds this by its name and prints a step as a word instead of a number. The table is
// indexed by the enumerator's value, so it must follow the order of Step and grow with it.
void PrintTo(Step step, std::ostream *os)
{
    static constexpr const char *names[] = {
        "None",    "LoadLibrary",    "Display",     "Version", "Config",
        "Context", "PrimarySurface", "BackSurface", "Root",    "Device"};
    *os << names[static_cast<int>(step)];
}

std::unique_ptr<display::RetainedLibrary> FaultyDisplayDriver::loadRetainedMode()
{
    if (failing(Step::LoadLibrary))
        return nullptr;
    return m_inner->loadRetainedMode();
}

std::unique_ptr<display::DrawingContext>
FaultyDisplayDriver::createContext(offscreen::Failure *failure)
{
    using offscreen::Failure;
    // The first failing step in this order decides the reason. The reason is written without a
    // null check, so the caller must pass a valid pointer.
    for (const auto &[step, why] :
         {std::pair{Step::Display, Failure::Display}, std::pair{Step::Version, Failure::Version},
          std::pair{Step::Config, Failure::Config}, std::pair{Step::Context, Failure::Context}}) {
        if (failing(step)) {
            *failure = why;
            return nullptr;
        }
    }
    // If the inner driver refuses, it has been given the same pointer for its reason, and the
    // reset flag stays as it was.
    auto context = m_inner->createContext(failure);
    if (!context)
        return nullptr;
    // A new context has not been reset, whatever happened to the last one.
    m_faults->reset = false;
    return std::make_unique<ResettableContext>(std::move(context), m_faults);
}

bool FaultyDisplayDriver::openPrimarySurface(QWindow *window)
{
    return !failing(Step::PrimarySurface) && m_inner->openPrimarySurface(window);
}

std::unique_ptr<display::DrawingSurface>
FaultyDisplayDriver::createBackSurface(display::DrawingContext &context, int width, int height,
                                       bool wantDepth, offscreen::Failure *failure)
{
    if (failing(Step::BackSurface)) {
        // Counts only the refusals made here, not those of the inner driver.
        ++m_faults->backSurfacesRefused;
        *failure = m_faults->backSurfaceReason;
        return nullptr;
    }
    // The inner driver must get the context it made, not the wrapper. A context of another type
    // makes this cast throw std::bad_cast.
    auto &own = dynamic_cast<ResettableContext &>(context);
    return m_inner->createBackSurface(own.inner(), width, height, wantDepth, failure);
}

HRESULT FaultyDisplayDriver::createRoot(display::RetainedLibrary &library, IDirect3DRM **root)
{
    // Returns without touching *root, so the caller's pointer keeps the value it had; createDevice
    // does the same with *device.
    if (failing(Step::Root))
        return D3DRMERR_OUTOFMEMORY;
    return m_inner->createRoot(library, root);
}

HRESULT FaultyDisplayDriver::createDevice(IDirect3DRM &root, const D3DRMSURFACE &surface,
                                          IDirect3DRMDevice2 **device)
{
    if (failing(Step::Device))
        return D3DRMERR_DEVICEFAILED;
    return m_inner->createDevice(root, surface, device);
}

std::unique_ptr<display::VBlankClock> FaultyDisplayDriver::createVBlankClock(QWindow *window)
{
    // No step stands for the clock, so it is passed through without a fault.
    return m_inner->createVBlankClock(window);
}

} // namespace fault
