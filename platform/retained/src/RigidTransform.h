#pragma once

#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <optional>

namespace retained {

// A rotation and a translation: where a frame's axes and origin lie in its
// parent's coordinates. Points map as p' = rotation * p + position; the
// rotation's columns are the frame's x, y and z axes. Always orthonormal, so
// its inverse is exact and cheap; it holds no scale.
struct RigidTransform
{
    glm::mat3 rotation{1.0f};
    glm::vec3 position{0.0f};

    glm::vec3 applyToPoint(const glm::vec3 &p) const { return rotation * p + position; }
    glm::vec3 applyToVector(const glm::vec3 &v) const { return rotation * v; }

    // This transform after inner: maps inner's space into this one's parent.
    RigidTransform operator*(const RigidTransform &inner) const;
    RigidTransform inverse() const;
    // Column-vector 4 x 4 form for OpenGL.
    glm::mat4 matrix() const;
    bool finite() const;
};

// The rotation whose z axis runs along direction and whose y axis runs along
// the part of up perpendicular to it (left-handed: x = y cross z). Nothing
// when direction or up is zero, not finite, or up is parallel to direction.
std::optional<glm::mat3> orientationFrom(const glm::vec3 &direction, const glm::vec3 &up);

} // namespace retained
