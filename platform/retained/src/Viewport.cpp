/*
 * Clears and draws one rectangle of a device's surface. Render() combines a copy of the device's
 * settings with this rectangle and projection and passes them to the device's renderer. It doesn't
 * clear first, and both calls need a current EGL context.
 */
#include "Viewport.h"

#include "SurfaceClear.h"

#include <cmath>
#include <offscreen/GlError.h>
#include <retained/ViewField.h>

namespace retained {

Viewport::Viewport(RefPtr<Device> device, RefPtr<Frame> camera, int x, int y, int width, int height)
    : m_device(std::move(device)), m_camera(std::move(camera)), m_x(x), m_y(y), m_width(width),
      m_height(height)
{
}

glm::mat4 Viewport::projection() const
{
    const retained::FieldSpan<float> span = fieldSpan(m_field, m_width, m_height);
    const float depth = m_back - m_front;
    glm::mat4 p(0.0f);
    p[0][0] = 1.0f / span.halfWidth;
    p[1][1] = -1.0f / span.halfHeight;
    // Maps the front plane to -1 and the back plane to 1 after the division by w. With planes 1
    // and 5000, z = 1 gives (5001 - 10000) / 4999 = -1.
    p[2][2] = (m_back + m_front) / depth;
    p[2][3] = 1.0f; // w = z: left-handed, looking along +z
    p[3][2] = -2.0f * m_back * m_front / depth;
    return p;
}

HRESULT Viewport::Clear()
{
    const D3DRMSURFACE &surface = m_device->surface();
    if (eglGetCurrentContext() == EGL_NO_CONTEXT)
        return D3DRMERR_DEVICEFAILED;
    offscreen::clearGlErrors();
    return clearRectangle(surface, m_x, m_y, m_width, m_height) ? D3DRM_OK : D3DRMERR_DEVICEFAILED;
}

HRESULT Viewport::Render(IDirect3DRMFrame *scene)
{
    // The cast gives null both for a null scene and for a frame of another class.
    auto *frame = dynamic_cast<Frame *>(scene);
    if (frame == nullptr)
        return D3DRMERR_BADOBJECT;
    if (eglGetCurrentContext() == EGL_NO_CONTEXT)
        return D3DRMERR_DEVICEFAILED;
    RenderSettings settings = m_device->settings();
    settings.x = m_x;
    settings.y = m_y;
    settings.width = m_width;
    settings.height = m_height;
    settings.projection = projection();
    return m_device->renderer().render(settings, *frame, *m_camera) ? D3DRM_OK
                                                                    : D3DRMERR_DEVICEFAILED;
}

HRESULT Viewport::SetBack(D3DVALUE back)
{
    // Keeps back - front above zero, since projection() divides by it; an infinite back would turn
    // the matrix into NaN. A refused value leaves the old one.
    if (!std::isfinite(back) || !(back > m_front))
        return D3DRMERR_BADVALUE;
    m_back = back;
    return D3DRM_OK;
}

HRESULT Viewport::GetCamera(IDirect3DRMFrame **camera)
{
    if (camera == nullptr)
        return D3DRMERR_BADVALUE;
    return handOut(m_camera, camera);
}

} // namespace retained
