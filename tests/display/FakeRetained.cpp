/*
 * Carries out the fake's calls that do more than return a constant. Device, Viewport and Root
 * write their line to the shared log before they look at a chosen fault, so a refused call is
 * logged too. Root builds the other objects through Log::make, and Object::release hands an object
 * back to Log::destroy when its count reaches zero. Frame's getters log nothing and answer with
 * fixed values or the parent.
 */
#include "FakeRetained.h"

#include <algorithm>

namespace fake {

ULONG Object::release()
{
    // Kept in a local because at zero the object and its m_refs are gone before the return.
    const ULONG left = --m_refs;
    if (left == 0) {
        // The copy of the shared pointer keeps the Log alive while destroy runs, since the
        // object's own m_log may be its last owner.
        const std::shared_ptr<Log> log = m_log; // this goes with the next line
        log->push_back("~" + m_name);
        log->destroy(this);
    }
    return left;
}

void Log::destroy(const Object *object)
{
    const auto at = std::find_if(live.begin(), live.end(),
                                 [object](const auto &entry) { return entry.get() == object; });
    if (at != live.end())
        live.erase(at);
}

std::string nameOf(IUnknown *object)
{
    if (!object)
        return "null";
    // A cast across from the interface to the Object base that the fake's classes also have; an
    // object of another origin gives null, hence "?".
    const auto *known = dynamic_cast<Object *>(object);
    return known ? known->name() : "?";
}

HRESULT Frame::GetPosition(IDirect3DRMFrame *, D3DVECTOR *position)
{
    *position = {0, 0, 0};
    return D3DRM_OK;
}

HRESULT Frame::GetOrientation(IDirect3DRMFrame *, D3DVECTOR *direction, D3DVECTOR *up)
{
    *direction = {0, 0, 1};
    *up = {0, 1, 0};
    return D3DRM_OK;
}

HRESULT Frame::GetParent(IDirect3DRMFrame **parent)
{
    *parent = m_parent;
    // The null has already been stored by now, so a frame without a parent gives both a null
    // pointer and the error. Otherwise the caller gets a reference that it must release.
    if (!m_parent)
        return D3DRMERR_NOTFOUND;
    m_parent->AddRef();
    return D3DRM_OK;
}

HRESULT Device::SetTextureQuality(D3DRMTEXTUREQUALITY quality)
{
    record("SetTextureQuality(" + std::to_string(quality) + ")");
    m_textureQuality = quality;
    return D3DRM_OK;
}

HRESULT Device::Update()
{
    record("Update()");
    // The cast makes the product a size_t, and rows are taken as packed: a 64 x 48 surface has
    // 3072 pixels filled in one run.
    std::fill_n(m_surface.pixels, static_cast<size_t>(m_surface.width) * m_surface.height,
                kPictureColor);
    return D3DRM_OK;
}

HRESULT Device::RestoreSurface(const D3DRMSURFACE *surface)
{
    record("RestoreSurface(" + std::to_string(surface->width) + "x" +
           std::to_string(surface->height) + ")");
    // A refusal leaves m_surface as it was, so Update goes on painting the earlier memory. The
    // flag is not cleared here.
    if (failRestore)
        return D3DRMERR_DEVICEFAILED;
    m_surface = *surface;
    return D3DRM_OK;
}

HRESULT Device::SetRenderMode(D3DRMRENDERMODE flags)
{
    record("SetRenderMode(" + std::to_string(flags) + ")");
    m_renderMode = flags;
    return D3DRM_OK;
}

HRESULT Viewport::Clear()
{
    record("Clear()");
    return D3DRM_OK;
}

HRESULT Viewport::Render(IDirect3DRMFrame *scene)
{
    record("Render(" + nameOf(scene) + ")");
    return D3DRM_OK;
}

HRESULT Viewport::SetBack(D3DVALUE back)
{
    // The log line drops the fraction, so 99.5 is logged as 99 while m_back keeps 99.5.
    record("SetBack(" + std::to_string(static_cast<int>(back)) + ")");
    m_back = back;
    return D3DRM_OK;
}

HRESULT Viewport::GetCamera(IDirect3DRMFrame **camera)
{
    *camera = m_camera.get();
    m_camera->AddRef();
    return D3DRM_OK;
}

HRESULT Root::CreateFrame(IDirect3DRMFrame *parent, IDirect3DRMFrame **frame)
{
    record("CreateFrame(" + nameOf(parent) + ")");
    const bool scene = parent == nullptr;
    // A null parent marks a scene. The cameraFrame fault refuses a frame with any parent, not just
    // the first one.
    if ((scene && m_faults.sceneFrame) || (!scene && m_faults.cameraFrame))
        return D3DRMERR_OUTOFMEMORY;
    // The component makes the scene first and the camera in it.
    const std::string name = scene ? "scene" : (m_frames == 1 ? "camera" : "frame");
    // Reached only on success, so a refused call does not use up a name: after one scene the count
    // is 1 and the next child is "camera", later ones "frame".
    ++m_frames;
    *frame = m_log->make<Frame>(m_log, name, dynamic_cast<Frame *>(parent));
    return D3DRM_OK;
}

HRESULT Root::CreateDeviceFromSurface(const D3DRMSURFACE *surface, IDirect3DRMDevice2 **device)
{
    record("CreateDeviceFromSurface(" + std::to_string(surface->width) + "x" +
           std::to_string(surface->height) + ", depth " + std::to_string(surface->depthBits) + ")");
    if (m_faults.device)
        return D3DRMERR_DEVICEFAILED;
    *device = m_log->make<Device>(m_log, *surface, m_hardware);
    return D3DRM_OK;
}

HRESULT Root::CreateViewport(IDirect3DRMDevice *device, IDirect3DRMFrame *camera, DWORD x, DWORD y,
                             DWORD width, DWORD height, IDirect3DRMViewport **viewport)
{
    record("CreateViewport(" + nameOf(device) + ", " + nameOf(camera) + ", " + std::to_string(x) +
           ", " + std::to_string(y) + ", " + std::to_string(width) + ", " + std::to_string(height) +
           ")");
    if (m_faults.viewport)
        return D3DRMERR_OUTOFMEMORY;
    *viewport = m_log->make<Viewport>(m_log, camera);
    return D3DRM_OK;
}

} // namespace fake
