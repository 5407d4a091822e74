/*
 * Composes, inverts and checks placements made of a rotation and a translation, and builds a
 * rotation from two directions. inverse is right only while the rotation is orthonormal, and
 * nothing here restores that if it is lost.
 */
#include "RigidTransform.h"

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <retained/OrientationRule.h>

namespace retained {

RigidTransform RigidTransform::operator*(const RigidTransform &inner) const
{
    return RigidTransform{rotation * inner.rotation, applyToPoint(inner.position)};
}

RigidTransform RigidTransform::inverse() const
{
    // Solving p' = R * p + t gives p = transpose(R) * p' - transpose(R) * t; with no rotation,
    // position (0,0,5) becomes (0,0,-5).
    const glm::mat3 back = glm::transpose(rotation);
    return RigidTransform{back, -(back * position)};
}

glm::mat4 RigidTransform::matrix() const
{
    glm::mat4 m(rotation);
    // glm indexes by column, so m[3] is the translation.
    m[3] = glm::vec4(position, 1.0f);
    return m;
}

bool RigidTransform::finite() const
{
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            if (!std::isfinite(rotation[c][r]))
                return false;
    return std::isfinite(position.x) && std::isfinite(position.y) && std::isfinite(position.z);
}

std::optional<glm::mat3> orientationFrom(const glm::vec3 &direction, const glm::vec3 &up)
{
    const OrientationAxes axes =
        orientationAxes(direction.x, direction.y, direction.z, up.x, up.y, up.z);
    if (axes.fault != OrientationFault::None)
        return std::nullopt;
    const glm::dvec3 z(axes.z[0], axes.z[1], axes.z[2]);
    const glm::dvec3 y(axes.y[0], axes.y[1], axes.y[2]);
    // The order sets the handedness: y (0,1,0) cross z (0,0,1) gives x (1,0,0).
    const glm::dvec3 x = glm::cross(y, z);
    return glm::mat3(glm::vec3(x), glm::vec3(y), glm::vec3(z));
}

} // namespace retained
