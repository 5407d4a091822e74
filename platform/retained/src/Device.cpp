#include "Device.h"

#include "SurfaceClear.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <new>
#include <offscreen/GlError.h>
#include <offscreen/GlPixelFormat.h>
#include <string_view>

namespace retained {

namespace {

// A surface the device can draw into and read back from, in the current context.
HRESULT checkSurface(const D3DRMSURFACE *surface)
{
    if (surface == nullptr || surface->width < 1 || surface->height < 1 ||
        surface->pixels == nullptr)
        return D3DRMERR_BADVALUE;
    if (surface->layout != offscreen::PixelLayout::Argb32 &&
        surface->layout != offscreen::PixelLayout::Rgba8888)
        return D3DRMERR_BADVALUE;
    if (surface->framebuffer != 0 && glIsFramebuffer(surface->framebuffer) != GL_TRUE)
        return D3DRMERR_BADVALUE;
    glBindFramebuffer(GL_FRAMEBUFFER, surface->framebuffer);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        return D3DRMERR_DEVICEFAILED;
    return D3DRM_OK;
}

bool contextCurrent()
{
    return eglGetCurrentContext() != EGL_NO_CONTEXT && glGetString(GL_VERSION) != nullptr;
}

} // namespace

bool isSoftwareRenderer(const std::string &renderer)
{
    std::string lower(renderer);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    constexpr std::array<std::string_view, 6> software = {
        "llvmpipe", "softpipe", "swrast", "software rasterizer", "swiftshader", "lavapipe"};
    return std::any_of(software.begin(), software.end(), [&](std::string_view name) {
        return lower.find(name) != std::string::npos;
    });
}

RefPtr<Device> Device::create(const D3DRMSURFACE *surface, HRESULT *status)
{
    if (!contextCurrent()) {
        *status = D3DRMERR_DEVICEFAILED;
        return nullptr;
    }
    offscreen::clearGlErrors();
    *status = checkSurface(surface);
    if (*status != D3DRM_OK)
        return nullptr;
    const auto *renderer = reinterpret_cast<const char *>(glGetString(GL_RENDERER));
    RefPtr<Device> device;
    try {
        device = make<Device>(*surface, eglGetCurrentContext(),
                              std::string(renderer != nullptr ? renderer : ""));
    } catch (const std::bad_alloc &) {
        *status = D3DRMERR_OUTOFMEMORY;
        return nullptr;
    }
    // Made and used now, so a driver that cannot run the shaders is known at
    // once and the first picture costs what any later one does.
    if (!device->warmUp()) {
        *status = D3DRMERR_DEVICEFAILED;
        return nullptr;
    }
    return device;
}

Device::Device(const D3DRMSURFACE &surface, EGLContext context, std::string driverName)
    : m_surface(surface), m_context(context), m_driverName(std::move(driverName))
{
}

Device::~Device()
{
    // Deleting names in another context would delete that context's objects.
    if (eglGetCurrentContext() != m_context)
        m_renderer.abandon();
}

HRESULT Device::SetTextureQuality(D3DRMTEXTUREQUALITY quality)
{
    if (quality != D3DRMTEXTURE_NEAREST && quality != D3DRMTEXTURE_LINEAR)
        return D3DRMERR_BADVALUE;
    m_textureQuality = quality;
    return D3DRM_OK;
}

HRESULT Device::SetRenderMode(D3DRMRENDERMODE flags)
{
    m_renderMode = flags;
    return D3DRM_OK;
}

bool Device::IsHardware()
{
    return !isSoftwareRenderer(m_driverName);
}

RenderSettings Device::settings() const
{
    RenderSettings s;
    s.framebuffer = m_surface.framebuffer;
    s.width = m_surface.width;
    s.height = m_surface.height;
    s.depth = m_surface.depthBits > 0;
    s.lighting = (m_quality & D3DRMLIGHT_ON) != 0;
    s.blending = (m_renderMode & D3DRMRENDERMODE_BLENDEDTRANSPARENCY) != 0;
    s.linearFiltering = m_textureQuality == D3DRMTEXTURE_LINEAR;
    s.dither = m_dither;
    s.redBlueSwapped = m_surface.redBlueSwapped;
    return s;
}

HRESULT Device::Update()
{
    if (eglGetCurrentContext() != m_context)
        return D3DRMERR_DEVICEFAILED;
    offscreen::clearGlErrors();
    // The picture was drawn upside down, so GL's bottom-up rows come out top
    // row first, in the layout the surface's memory has.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_surface.framebuffer);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    const offscreen::GlPixelFormat read =
        offscreen::glReadFormat(m_surface.layout, m_surface.redBlueSwapped);
    glReadPixels(0, 0, m_surface.width, m_surface.height, read.format, read.type, m_surface.pixels);
    return glGetError() == GL_NO_ERROR ? D3DRM_OK : D3DRMERR_DEVICEFAILED;
}

HRESULT Device::RestoreSurface(const D3DRMSURFACE *surface)
{
    if (!contextCurrent())
        return D3DRMERR_DEVICEFAILED;
    offscreen::clearGlErrors();
    const HRESULT status = checkSurface(surface);
    if (status != D3DRM_OK)
        return status;
    // In the same context the renderer's objects stay: its programs and meshes
    // do not depend on the surface, so nothing is compiled or uploaded again.
    // In a new one their names mean nothing (or another object), so they are
    // only forgotten.
    if (eglGetCurrentContext() != m_context)
        m_renderer.abandon();
    m_context = eglGetCurrentContext();
    m_surface = *surface;
    return warmUp() ? D3DRM_OK : D3DRMERR_DEVICEFAILED;
}

bool Device::warmUp()
{
    // A driver compiles its shader variants when a state first draws, and a
    // read-back path when it is first read: what a picture over the whole
    // surface draws and reads with goes through once here, into the surface
    // that is cleared after. (A clear of part of the surface, a draw on some
    // drivers, is left to the rare viewport smaller than its surface: its
    // compile would hold up every start.) Cleared first, so the warm-up's
    // pixels pass the depth test.
    const int width = m_surface.width, height = m_surface.height;
    if (!m_renderer.prepare() || !clearRectangle(m_surface, 0, 0, width, height) ||
        !m_renderer.warmUp(settings()))
        return false;
    return clearRectangle(m_surface, 0, 0, width, height) && Update() == D3DRM_OK;
}

} // namespace retained
