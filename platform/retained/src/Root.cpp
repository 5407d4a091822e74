/*
 * Makes the library's objects and hands them out as interface pointers. The Create methods first
 * refuse a null out pointer, then clear it, so a later failure leaves the caller with null.
 * Objects passed in are cast back to this library's own classes, and foreign ones are refused.
 * Where a method constructs the object itself, a failed allocation becomes an error code instead
 * of an exception crossing the interface.
 */
#include "Root.h"

#include "Device.h"
#include "Frame.h"
#include "Light.h"
#include "MeshBuilder.h"
#include "Viewport.h"

#include <cmath>
#include <new>

namespace retained {

// Null means out of memory; Direct3DRMCreate turns it into the error code.
RefPtr<IDirect3DRM> createRoot()
{
    try {
        return RefPtr<IDirect3DRM>(Root::make<Root>());
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
}

HRESULT Root::CreateFrame(IDirect3DRMFrame *parent, IDirect3DRMFrame **frame)
{
    if (frame == nullptr)
        return D3DRMERR_BADVALUE;
    *frame = nullptr;
    auto *parentFrame = dynamic_cast<Frame *>(parent);
    // The cast gives null both for a null parent and for a foreign object, so parent itself is
    // tested too: a null parent is valid and makes the root of a new tree.
    if (parent != nullptr && parentFrame == nullptr)
        return D3DRMERR_BADOBJECT;
    try {
        RefPtr<Frame> created = make<Frame>(parentFrame);
        // The parent takes its own reference here, apart from the one handed to the caller. If
        // adopt throws, created lets the frame go and *frame is still null.
        if (parentFrame != nullptr)
            parentFrame->adopt(created);
        return handOut(created, frame);
    } catch (const std::bad_alloc &) {
        return D3DRMERR_OUTOFMEMORY;
    }
}

HRESULT Root::CreateMeshBuilder(IDirect3DRMMeshBuilder **builder)
{
    if (builder == nullptr)
        return D3DRMERR_BADVALUE;
    *builder = nullptr;
    try {
        // The count goes from 1 to 2 in handOut and back to 1 when the temporary ends, leaving the
        // caller the only owner.
        return handOut(make<MeshBuilder>(), builder);
    } catch (const std::bad_alloc &) {
        return D3DRMERR_OUTOFMEMORY;
    }
}

HRESULT Root::CreateLightRGB(D3DRMLIGHTTYPE type, D3DVALUE red, D3DVALUE green, D3DVALUE blue,
                             IDirect3DRMLight **light)
{
    if (light == nullptr)
        return D3DRMERR_BADVALUE;
    *light = nullptr;
    // Only the two kinds this layer draws.
    if (type != D3DRMLIGHT_AMBIENT && type != D3DRMLIGHT_DIRECTIONAL)
        return D3DRMERR_BADVALUE;
    // Refuses NaN and infinity only; negative values and values above 1 are accepted.
    if (!std::isfinite(red) || !std::isfinite(green) || !std::isfinite(blue))
        return D3DRMERR_BADVALUE;
    try {
        return handOut(make<Light>(type, glm::vec3(red, green, blue)), light);
    } catch (const std::bad_alloc &) {
        return D3DRMERR_OUTOFMEMORY;
    }
}

HRESULT Root::CreateDeviceFromSurface(const D3DRMSURFACE *surface, IDirect3DRMDevice2 **device)
{
    if (device == nullptr)
        return D3DRMERR_BADVALUE;
    *device = nullptr;
    HRESULT status = D3DRM_OK;
    // Device::create reports its reason for failing through status, which is passed on unchanged.
    RefPtr<Device> created = Device::create(surface, &status);
    if (!created)
        return status;
    return handOut(created, device);
}

HRESULT Root::CreateViewport(IDirect3DRMDevice *device, IDirect3DRMFrame *camera, DWORD x, DWORD y,
                             DWORD width, DWORD height, IDirect3DRMViewport **viewport)
{
    if (viewport == nullptr)
        return D3DRMERR_BADVALUE;
    *viewport = nullptr;
    auto *ourDevice = dynamic_cast<Device *>(device);
    auto *ourCamera = dynamic_cast<Frame *>(camera);
    // Unlike a frame's parent, neither may be null here: a null pointer casts to null and gets the
    // same error as a foreign object.
    if (ourDevice == nullptr || ourCamera == nullptr)
        return D3DRMERR_BADOBJECT;
    // Within the surface, computed wide so that huge values cannot wrap.
    const auto surfaceWidth = static_cast<std::uint64_t>(ourDevice->GetWidth());
    const auto surfaceHeight = static_cast<std::uint64_t>(ourDevice->GetHeight());
    // On a surface 640 wide, x 320 with width 320 just fits. In 32 bits, x 4294967295 plus width 1
    // would come to 0 and pass; in 64 bits it is 4294967296 and is refused.
    if (width == 0 || height == 0 || std::uint64_t{x} + width > surfaceWidth ||
        std::uint64_t{y} + height > surfaceHeight)
        return D3DRMERR_BADVALUE;
    try {
        return handOut(make<Viewport>(RefPtr<Device>(ourDevice), RefPtr<Frame>(ourCamera),
                                      static_cast<int>(x), static_cast<int>(y),
                                      static_cast<int>(width), static_cast<int>(height)),
                       viewport);
    } catch (const std::bad_alloc &) {
        return D3DRMERR_OUTOFMEMORY;
    }
}

} // namespace retained
