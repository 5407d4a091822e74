#pragma once

#include <glm/vec3.hpp>

// The camera as its frame reports it, in scene coordinates: where it stands and
// the z (direction) and y (up) axes it looks along.
struct CameraPose
{
    glm::dvec3 position;
    glm::dvec3 direction;
    glm::dvec3 up;
};
