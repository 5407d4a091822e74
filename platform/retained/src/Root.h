#pragma once

#include "RefCounted.h"

namespace retained {

// The retained-mode root: makes frames, meshes, lights, devices and viewports.
// It keeps nothing of what it makes.
class Root final : public RefCounted<IDirect3DRM>
{
public:
    HRESULT CreateFrame(IDirect3DRMFrame *parent, IDirect3DRMFrame **frame) override;
    HRESULT CreateMeshBuilder(IDirect3DRMMeshBuilder **builder) override;
    HRESULT CreateLightRGB(D3DRMLIGHTTYPE type, D3DVALUE red, D3DVALUE green, D3DVALUE blue,
                           IDirect3DRMLight **light) override;
    HRESULT CreateDeviceFromSurface(const D3DRMSURFACE *surface,
                                    IDirect3DRMDevice2 **device) override;
    HRESULT CreateViewport(IDirect3DRMDevice *device, IDirect3DRMFrame *camera, DWORD x, DWORD y,
                           DWORD width, DWORD height, IDirect3DRMViewport **viewport) override;
};

// A new root, as the library's entry point hands it out.
RefPtr<IDirect3DRM> createRoot();

} // namespace retained
