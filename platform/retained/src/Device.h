#pragma once

#include "RefCounted.h"
#include "SceneRenderer.h"

#include <EGL/egl.h>
#include <string>

namespace retained {

// Draws into a D3DRMSURFACE through the OpenGL context that was current when
// it was made, and reads each finished frame back into the surface's memory.
// It keeps the drawing settings; the viewport says what to draw. Once made or
// restored, its surface is black until the first render.
class Device final : public RefCounted<IDirect3DRMDevice2>
{
public:
    // Null unless a context is current and surface is a complete framebuffer
    // the device can draw into; *status says why.
    static RefPtr<Device> create(const D3DRMSURFACE *surface, HRESULT *status);
    Device(const D3DRMSURFACE &surface, EGLContext context, std::string driverName);
    ~Device() override;

    HRESULT SetTextureQuality(D3DRMTEXTUREQUALITY quality) override;
    HRESULT Update() override;
    D3DRMTEXTUREQUALITY GetTextureQuality() override { return m_textureQuality; }
    D3DRMRENDERQUALITY GetQuality() override { return m_quality; }
    bool GetDither() override { return m_dither; }
    int GetWidth() override { return m_surface.width; }
    int GetHeight() override { return m_surface.height; }
    bool IsHardware() override;
    const char *GetDriverName() override { return m_driverName.c_str(); }
    HRESULT RestoreSurface(const D3DRMSURFACE *surface) override;
    HRESULT SetRenderMode(D3DRMRENDERMODE flags) override;
    D3DRMRENDERMODE GetRenderMode() override { return m_renderMode; }

    const D3DRMSURFACE &surface() const { return m_surface; }
    // The settings of this device for a render; the viewport adds the rest.
    RenderSettings settings() const;
    SceneRenderer &renderer() { return m_renderer; }

private:
    // Compiles and uses every shader path and the read-back once, leaving
    // the surface and its memory black; false if the driver refuses.
    bool warmUp();

    D3DRMSURFACE m_surface;
    EGLContext m_context;
    std::string m_driverName;
    D3DRMRENDERQUALITY m_quality = D3DRMRENDER_GOURAUD;
    D3DRMTEXTUREQUALITY m_textureQuality = D3DRMTEXTURE_NEAREST;
    D3DRMRENDERMODE m_renderMode = 0;
    bool m_dither = true;
    SceneRenderer m_renderer;
};

// Whether a GL_RENDERER string names a software rasterizer.
bool isSoftwareRenderer(const std::string &renderer);

} // namespace retained
