#pragma once

// The camera as the nine spin edits hold it: whole tenths of a unit for the position, the
// viewing direction and the up vector, and how UpdateCamera turns them into the values the
// camera frame is given.

#include <glm/vec3.hpp>
#include <ostream>
#include <retained/D3DRM.h>

struct CameraValues
{
    glm::ivec3 position{0};  // sx, sy, sz
    glm::ivec3 direction{0}; // s1, s2, s3
    glm::ivec3 up{0};        // s4, s5, s6

    friend bool operator==(const CameraValues &, const CameraValues &) = default;
};

void PrintTo(const CameraValues &values, std::ostream *os);

// Tenths of a unit to a scene value: exact to double, divided there, then rounded once to
// single, as UpdateCamera hands it to the camera frame.
inline D3DVALUE sceneValue(int tenths)
{
    return static_cast<D3DVALUE>(static_cast<double>(tenths) / 10.0);
}

inline glm::dvec3 sceneVector(const glm::ivec3 &tenths)
{
    return {sceneValue(tenths.x), sceneValue(tenths.y), sceneValue(tenths.z)};
}
