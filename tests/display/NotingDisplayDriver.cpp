/*
 * Records which thread each driver step runs on, then hands the call unchanged to the inner
 * driver. Every forwarding method here calls note first, so a step that then fails is recorded as
 * well. The entries go into the container behind m_threads, keyed by the method's name.
 */
#include "NotingDisplayDriver.h"

namespace noting {

void NotingDisplayDriver::note(const std::string &step)
{
    // Steps may arrive from different threads, so the insertion is guarded. The lock ends with
    // note, before the inner driver is called, so a slow step does not hold up another thread's
    // note.
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_threads->emplace(step, std::this_thread::get_id());
}

void NotingDisplayDriver::fitToPicture(int width, int height)
{
    note("fitToPicture");
    m_inner->fitToPicture(width, height);
}

std::unique_ptr<display::RetainedLibrary> NotingDisplayDriver::loadRetainedMode(std::string *cause)
{
    // The id stored is that of the calling thread, since note runs directly in the caller.
    note("loadRetainedMode");
    return m_inner->loadRetainedMode(cause);
}

std::unique_ptr<display::DrawingContext>
NotingDisplayDriver::createContext(offscreen::Failure *failure, std::string *cause)
{
    note("createContext");
    return m_inner->createContext(failure, cause);
}

bool NotingDisplayDriver::openPrimarySurface(QWindow *window, std::string *cause)
{
    note("openPrimarySurface");
    return m_inner->openPrimarySurface(window, cause);
}

std::unique_ptr<display::DrawingSurface>
NotingDisplayDriver::createBackSurface(display::DrawingContext &context, int width, int height,
                                       bool wantDepth, offscreen::Failure *failure,
                                       std::string *cause)
{
    note("createBackSurface");
    return m_inner->createBackSurface(context, width, height, wantDepth, failure, cause);
}

HRESULT NotingDisplayDriver::createRoot(display::RetainedLibrary &library, IDirect3DRM **root)
{
    note("createRoot");
    return m_inner->createRoot(library, root);
}

HRESULT NotingDisplayDriver::createDevice(IDirect3DRM &root, const D3DRMSURFACE &surface,
                                          IDirect3DRMDevice2 **device)
{
    note("createDevice");
    return m_inner->createDevice(root, surface, device);
}

std::unique_ptr<vblank::VBlankClock> NotingDisplayDriver::createVBlankClock(QWindow *window)
{
    note("createVBlankClock");
    return m_inner->createVBlankClock(window);
}

} // namespace noting
