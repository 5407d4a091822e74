/*
 * Carries a camera's position, direction and up vector between the program's whole-number values
 * and a Direct3D Retained Mode frame, both ways relative to the given scene frame.
 */
#include <camera/CameraFrame.h>

void placeCamera(IDirect3DRMFrame &camera, IDirect3DRMFrame *scene, const CameraValues &values)
{
    camera.SetPosition(scene, sceneValue(values.position.x), sceneValue(values.position.y),
                       sceneValue(values.position.z));
    camera.SetOrientation(scene, sceneValue(values.direction.x), sceneValue(values.direction.y),
                          sceneValue(values.direction.z), sceneValue(values.up.x),
                          sceneValue(values.up.y), sceneValue(values.up.z));
}

std::optional<CameraPose> cameraPose(IDirect3DRMFrame &camera, IDirect3DRMFrame *scene)
{
    D3DVECTOR position{};
    D3DVECTOR direction{};
    D3DVECTOR up{};
    // Either query failing gives no pose at all, so a caller never gets a position paired with an
    // unread orientation.
    if (camera.GetPosition(scene, &position) != D3DRM_OK ||
        camera.GetOrientation(scene, &direction, &up) != D3DRM_OK)
        return std::nullopt;
    return CameraPose{{position.x, position.y, position.z},
                      {direction.x, direction.y, direction.z},
                      {up.x, up.y, up.z}};
}
