#include <display/DisplayError.h>
#include <display/DisplaySession.h>
#include <display/EglDisplayDriver.h>

namespace display {

namespace {

constexpr D3DVALUE kBackClippingPlane = 5000.0f;

// A driver that fails a step without saying why failed at that step itself.
offscreen::Failure reasonOr(offscreen::Failure reported, offscreen::Failure step)
{
    return reported == offscreen::Failure::None ? step : reported;
}

} // namespace

DisplaySession::DisplaySession(std::unique_ptr<DisplayDriver> driver) : m_driver(std::move(driver))
{
}

DisplaySession::~DisplaySession()
{
    close();
}

void DisplaySession::setDriver(std::unique_ptr<DisplayDriver> driver)
{
    if (!m_open)
        m_driver = std::move(driver);
}

void DisplaySession::open(QWindow *window, int width, int height, bool wantDepth)
{
    if (m_open)
        return;
    if (!m_driver)
        m_driver = std::make_unique<EglDisplayDriver>();
    m_width = width;
    m_height = height;
    m_wantDepth = wantDepth;
    try {
        makeObjects(window);
    } catch (...) {
        close();
        throw;
    }
    m_open = true;
    m_lost = false;
}

void DisplaySession::makeObjects(QWindow *window)
{
    using offscreen::Failure;

    m_library = m_driver->loadRetainedMode();
    if (!m_library)
        throw setUpError::libraryNotLoaded(m_driver->libraryFileName());

    Failure failure = Failure::None;
    m_context = m_driver->createContext(&failure);
    if (!m_context)
        throw setUpError::drawingFailed(reasonOr(failure, Failure::Context));
    if (!m_context->makeCurrent())
        throw setUpError::drawingFailed(Failure::Context);

    if (!m_driver->openPrimarySurface(window))
        throw setUpError::primarySurfaceNotMade();

    failure = Failure::None;
    if (m_width > 0 && m_height > 0)
        m_backSurface =
            m_driver->createBackSurface(*m_context, m_width, m_height, m_wantDepth, &failure);
    if (!m_backSurface)
        throw setUpError::drawingFailed(reasonOr(failure, Failure::Surface));
    m_backSurface->clear();

    if (m_driver->createRoot(*m_library, m_root.put()) != D3DRM_OK || !m_root)
        throw setUpError::retainedModeNotInitialized();

    const D3DRMSURFACE surface = m_backSurface->description();
    if (m_driver->createDevice(*m_root, surface, m_device.put()) != D3DRM_OK || !m_device)
        throw setUpError::deviceNotMade();
    m_device->SetTextureQuality(D3DRMTEXTURE_NEAREST);

    // The viewport looks through the camera, so the frames come first. These
    // fail only when the retained-mode layer itself cannot go on.
    if (m_root->CreateFrame(nullptr, m_scene.put()) != D3DRM_OK || !m_scene)
        throw setUpError::retainedModeNotInitialized();
    if (m_root->CreateFrame(m_scene.get(), m_camera.put()) != D3DRM_OK || !m_camera)
        throw setUpError::retainedModeNotInitialized();
    if (m_root->CreateViewport(
            m_device.get(), m_camera.get(), 0, 0, static_cast<DWORD>(m_backSurface->width()),
            static_cast<DWORD>(m_backSurface->height()), m_viewport.put()) != D3DRM_OK ||
        !m_viewport)
        throw setUpError::retainedModeNotInitialized();
    m_viewport->SetBack(kBackClippingPlane);

    m_vblank = m_driver->createVBlankClock(window);
}

void DisplaySession::clear()
{
    if (m_open && m_context && m_backSurface && m_context->makeCurrent())
        m_backSurface->clear();
}

bool DisplaySession::surfacesLost()
{
    if (m_open && !m_lost && (!m_context || !m_backSurface || m_context->wasReset()))
        m_lost = true;
    return m_lost;
}

bool DisplaySession::restoreSurfaces()
{
    if (!m_open)
        return false;
    // Everything made in a reset context is gone with it; make both anew.
    m_backSurface.reset();
    m_context.reset();
    offscreen::Failure failure = offscreen::Failure::None;
    auto context = m_driver->createContext(&failure);
    if (!context || !context->makeCurrent())
        return false;
    auto surface = m_driver->createBackSurface(*context, m_width, m_height, m_wantDepth, &failure);
    if (!surface)
        return false;
    surface->clear();
    const D3DRMSURFACE description = surface->description();
    m_context = std::move(context);
    m_backSurface = std::move(surface);
    // Until the device is bound to the new surface it must not draw: it would
    // write into the memory of the old one.
    if (m_device->RestoreSurface(&description) != D3DRM_OK)
        return false;
    m_lost = false;
    return true;
}

void DisplaySession::render()
{
    if (!m_open || surfacesLost())
        return;
    m_context->makeCurrent();
    m_viewport->Clear();
    m_viewport->Render(m_scene.get());
    m_device->Update();
}

void DisplaySession::waitForVBlank()
{
    if (m_open && m_vblank)
        m_vblank->wait();
}

void DisplaySession::close()
{
    // The retained-mode objects may hold drawing objects of the context.
    if (m_context)
        m_context->makeCurrent();
    m_viewport.reset();
    m_camera.reset();
    m_scene.reset();
    m_device.reset();
    m_root.reset();
    m_backSurface.reset();
    m_context.reset();
    m_vblank.reset();
    // Last: the library's code must outlive every object it made.
    m_library.reset();
    m_open = false;
    m_lost = false;
}

} // namespace display
