#include "EglDisplayDriver.h"

#include <cstdio>
#include <session/DisplayError.h>
#include <session/DisplaySession.h>
#include <string>
#include <utility>

namespace display {

namespace {

constexpr D3DVALUE kBackClippingPlane = 5000.0f;

// Which drawing step failed: the one the driver reported, or step itself when it named
// none or handed over nothing.
template <typename T>
offscreen::Failure failedStep(const StepResult<T> &result, offscreen::Failure step)
{
    if (!result && result.failure().step != offscreen::Failure::None)
        return result.failure().step;
    return step;
}

// Why a step gave no object: the cause its driver gave, or none known when it handed
// over nothing.
template <typename T> std::string causeOf(const StepResult<T> &result)
{
    return result ? std::string() : result.failure().cause;
}

// The same for a retained-mode step, whose empty success is the call's giving no object.
template <typename T> std::string causeOf(const StepResult<T> &result, const std::string &call)
{
    return result ? failedCall(call, D3DRM_OK) : result.failure().cause;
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
    } catch (const DisplayError &error) {
        close();
        // The box shows the message only; whoever mends the machine needs the cause.
        std::fprintf(stderr, "%s\n", error.line().c_str());
        throw;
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

    m_driver->fitToPicture(m_width, m_height);
    auto library = m_driver->loadRetainedMode();
    if (!library.madeObject())
        throw setUpError::libraryNotLoaded(m_driver->libraryFileName(), causeOf(library));
    m_library = std::move(*library);

    auto context = m_driver->createContext();
    if (!context.madeObject())
        throw setUpError::drawingFailed(failedStep(context, Failure::Context), causeOf(context));
    m_context = std::move(*context);
    if (!m_context->makeCurrent())
        throw setUpError::drawingFailed(Failure::Context,
                                        "the new drawing context cannot be made current");

    if (const auto opened = m_driver->openPrimarySurface(window); !opened)
        throw setUpError::primarySurfaceNotMade(opened.failure().cause);

    if (m_width < 1 || m_height < 1)
        throw setUpError::drawingFailed(Failure::Surface, "the view is " + std::to_string(m_width) +
                                                              " x " + std::to_string(m_height) +
                                                              " pixels");
    auto surface = m_driver->createBackSurface(*m_context, m_width, m_height, m_wantDepth);
    if (!surface.madeObject())
        throw setUpError::drawingFailed(failedStep(surface, Failure::Surface), causeOf(surface));
    m_backSurface = std::move(*surface);
    m_backSurface->clear();

    auto root = m_driver->createRoot(*m_library);
    if (!root.madeObject())
        throw setUpError::retainedModeNotInitialized(causeOf(root, "Direct3DRMCreate"));
    m_root = std::move(*root);

    auto device = m_driver->createDevice(*m_root, m_backSurface->description());
    if (!device.madeObject())
        throw setUpError::deviceNotMade(causeOf(device, "CreateDeviceFromSurface"));
    m_device = std::move(*device);
    m_device->SetTextureQuality(D3DRMTEXTURE_NEAREST);

    // The viewport looks through the camera, so the frames come first. These
    // fail only when the retained-mode layer itself cannot go on.
    if (const HRESULT result = m_root->CreateFrame(nullptr, m_scene.put());
        result != D3DRM_OK || !m_scene)
        throw setUpError::retainedModeNotInitialized(
            failedCall("CreateFrame (the scene frame)", result));
    if (const HRESULT result = m_root->CreateFrame(m_scene.get(), m_camera.put());
        result != D3DRM_OK || !m_camera)
        throw setUpError::retainedModeNotInitialized(
            failedCall("CreateFrame (the camera frame)", result));
    if (const HRESULT result = m_root->CreateViewport(
            m_device.get(), m_camera.get(), 0, 0, static_cast<DWORD>(m_backSurface->width()),
            static_cast<DWORD>(m_backSurface->height()), m_viewport.put());
        result != D3DRM_OK || !m_viewport)
        throw setUpError::retainedModeNotInitialized(failedCall("CreateViewport", result));
    m_viewport->SetBack(kBackClippingPlane);
    m_viewportWidth = m_backSurface->width();
    m_viewportHeight = m_backSurface->height();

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
    auto context = m_driver->createContext();
    if (!context.madeObject() || !(*context)->makeCurrent())
        return false;
    auto surface = m_driver->createBackSurface(**context, m_width, m_height, m_wantDepth);
    if (!surface.madeObject())
        return false;
    (*surface)->clear();
    const D3DRMSURFACE description = (*surface)->description();
    m_context = std::move(*context);
    m_backSurface = std::move(*surface);
    // Until the device is bound to the new surface it must not draw: it would
    // write into the memory of the old one.
    if (m_device->RestoreSurface(&description) != D3DRM_OK)
        return false;
    m_lost = false;
    // Surfaces lost while the view changed size come back at the new size.
    // Should no viewport of that size be had, the old one draws on in part of it.
    fitViewport();
    return true;
}

bool DisplaySession::resizeSurfaces(int width, int height)
{
    if (!m_open || width < 1 || height < 1)
        return false;
    if (width == m_width && height == m_height)
        return !surfacesLost();
    if (surfacesLost()) {
        m_width = width;
        m_height = height;
        return false;
    }
    if (!m_context->makeCurrent())
        return false;
    // Not a set-up failure: the old surface stays in use, so its cause goes unreported.
    auto made = m_driver->createBackSurface(*m_context, width, height, m_wantDepth);
    if (!made.madeObject())
        return false;
    std::unique_ptr<DrawingSurface> surface = std::move(*made);
    surface->clear();
    // Back to the surface in use when a later step fails; should even that fail, the
    // surfaces count as lost, and the restore makes them at the new size.
    auto rebindOld = [this, width, height] {
        const D3DRMSURFACE old = m_backSurface->description();
        if (m_device->RestoreSurface(&old) != D3DRM_OK) {
            m_lost = true;
            m_width = width;
            m_height = height;
        }
    };
    const D3DRMSURFACE description = surface->description();
    if (m_device->RestoreSurface(&description) != D3DRM_OK) {
        rebindOld();
        return false;
    }
    std::swap(m_backSurface, surface);
    if (!fitViewport()) {
        std::swap(m_backSurface, surface);
        rebindOld();
        return false;
    }
    m_width = width;
    m_height = height;
    // The old surface goes here, once nothing is bound to it.
    return true;
}

bool DisplaySession::fitViewport()
{
    const int width = m_backSurface->width();
    const int height = m_backSurface->height();
    if (width == m_viewportWidth && height == m_viewportHeight)
        return true;
    // A viewport keeps its rectangle for life: a new one looks through the same camera
    // with the same clipping planes and field, so the picture is the same scene.
    RefPtr<IDirect3DRMViewport> viewport;
    if (m_root->CreateViewport(m_device.get(), m_camera.get(), 0, 0, static_cast<DWORD>(width),
                               static_cast<DWORD>(height), viewport.put()) != D3DRM_OK ||
        !viewport)
        return false;
    viewport->SetBack(m_viewport->GetBack());
    m_viewport = std::move(viewport);
    m_viewportWidth = width;
    m_viewportHeight = height;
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

void DisplaySession::waitForVBlank(QWindow *window)
{
    if (m_open && m_vblank && m_vblank->usesDrm() && !m_driver->screenComposited(window))
        m_vblank->wait();
}

std::chrono::steady_clock::duration DisplaySession::refreshPeriod() const
{
    if (m_open && m_vblank)
        return m_vblank->period();
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(1.0 / 60.0));
}

void DisplaySession::close()
{
    m_vblank.reset();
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
    // Last: the library's code must outlive every object it made.
    m_library.reset();
    m_open = false;
    m_lost = false;
    m_viewportWidth = 0;
    m_viewportHeight = 0;
}

} // namespace display
