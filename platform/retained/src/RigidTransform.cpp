#include "RigidTransform.h"

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>

namespace retained {

RigidTransform RigidTransform::operator*(const RigidTransform &inner) const
{
    return RigidTransform{rotation * inner.rotation, applyToPoint(inner.position)};
}

RigidTransform RigidTransform::inverse() const
{
    const glm::mat3 back = glm::transpose(rotation);
    return RigidTransform{back, -(back * position)};
}

glm::mat4 RigidTransform::matrix() const
{
    glm::mat4 m(rotation);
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
    // Double precision: inputs up to ~1e8 square without losing the small
    // perpendicular part of a nearly parallel up vector.
    const glm::dvec3 d(direction);
    const glm::dvec3 u(up);
    const double dLength = glm::length(d);
    const double uLength = glm::length(u);
    if (!std::isfinite(dLength) || !std::isfinite(uLength) || dLength == 0.0 || uLength == 0.0)
        return std::nullopt;
    const glm::dvec3 z = d / dLength;
    const glm::dvec3 perpendicular = u - glm::dot(u, z) * z;
    const double pLength = glm::length(perpendicular);
    // Parallel within what single-precision input can tell apart.
    if (!(pLength > 1e-6 * uLength))
        return std::nullopt;
    const glm::dvec3 y = perpendicular / pLength;
    const glm::dvec3 x = glm::cross(y, z);
    return glm::mat3(glm::vec3(x), glm::vec3(y), glm::vec3(z));
}

} // namespace retained
