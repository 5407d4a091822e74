#pragma once

#include "Device.h"
#include "Frame.h"
#include "RefCounted.h"

#include <glm/mat4x4.hpp>

namespace retained {

// A rectangle of a device's surface seen through a camera frame with a
// perspective projection: front plane 1, back plane 5000 unless set, field
// 0.5 (the half-extent of the view at unit distance along its shorter side),
// black background.
class Viewport final : public RefCounted<IDirect3DRMViewport>
{
public:
    Viewport(RefPtr<Device> device, RefPtr<Frame> camera, int x, int y, int width, int height);

    HRESULT Clear() override;
    HRESULT Render(IDirect3DRMFrame *scene) override;
    HRESULT SetBack(D3DVALUE back) override;
    D3DVALUE GetBack() override { return m_back; }
    D3DVALUE GetFront() override { return m_front; }
    D3DVALUE GetField() override { return m_field; }
    D3DRMPROJECTIONTYPE GetProjection() override { return D3DRMPROJECT_PERSPECTIVE; }
    HRESULT GetCamera(IDirect3DRMFrame **camera) override;

    // Camera coordinates to clip space, upside down so that GL's first row
    // (its bottom) holds the picture's top row.
    glm::mat4 projection() const;

private:
    RefPtr<Device> m_device;
    RefPtr<Frame> m_camera;
    int m_x, m_y, m_width, m_height;
    D3DVALUE m_front = 1.0f;
    D3DVALUE m_back = 5000.0f;
    D3DVALUE m_field = 0.5f;
};

} // namespace retained
