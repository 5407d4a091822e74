/*
 * Tells whether a direction and an up vector can orient the camera, and words the fault for the
 * user. The verdict comes from the shared rule in retained::orientationAxes.
 */
#include <camera/OrientationFault.h>

OrientationFault classifyOrientation(const D3DVECTOR &direction, const D3DVECTOR &up)
{
    return retained::orientationAxes(direction.x, direction.y, direction.z, up.x, up.y, up.z).fault;
}

OrientationFault classifyOrientation(const CameraValues &values)
{
    // Converted through sceneValue as placeCamera does, so the numbers judged are those the frame
    // is given.
    const auto scene = [](const glm::ivec3 &tenths) {
        return D3DVECTOR{sceneValue(tenths.x), sceneValue(tenths.y), sceneValue(tenths.z)};
    };
    return classifyOrientation(scene(values.direction), scene(values.up));
}

OrientationFault upVectorFault(OrientationFault fault, const CameraValues &values)
{
    // A zero direction hides the state of the up vector, so only that fault needs a second look.
    if (fault != OrientationFault::ZeroDirection)
        return fault;
    // Beside a direction of its own, a zero up vector is the fault left.
    const D3DVECTOR ahead{0, 0, 1};
    const D3DVECTOR up{sceneValue(values.up.x), sceneValue(values.up.y), sceneValue(values.up.z)};
    // Only ZeroUp is believed, since other faults would come from the made-up direction: an up of
    // (0, 0, 5) is parallel to it, yet the answer stays ZeroDirection.
    return classifyOrientation(ahead, up) == OrientationFault::ZeroUp ? OrientationFault::ZeroUp
                                                                      : fault;
}

QString orientationFaultText(OrientationFault fault)
{
    switch (fault) {
    case OrientationFault::None:
        break;
    case OrientationFault::NotFinite:
        return QStringLiteral(
            "The direction or the up vector is not a number: the camera keeps its last "
            "orientation.");
    case OrientationFault::ZeroDirection:
        return QStringLiteral("The direction is zero: the camera keeps its last orientation.");
    case OrientationFault::ZeroUp:
        return QStringLiteral("The up vector is zero: the camera keeps its last orientation.");
    case OrientationFault::UpParallel:
        return QStringLiteral(
            "The up vector is parallel to the direction: the camera keeps its last orientation.");
    }
    return {};
}
