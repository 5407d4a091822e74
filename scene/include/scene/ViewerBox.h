#pragma once

// The box the viewer shows: the corners and height AddBox builds it on, where
// its frame puts it, and the volume it then takes in the scene. These numbers
// are written here alone: the set-up builds the scene from them, and whoever
// must predict the picture (the view's description, the tests, the
// benchmarks) reads them here.

#include <cstdint>
#include <glm/vec3.hpp>
#include <retained/D3DRM.h>
#include <scene/UObjects.h>

// An axis-aligned volume in scene coordinates.
struct BoxVolume
{
    glm::dvec3 min;
    glm::dvec3 max;
};

// The volume of the box AddBox builds on A, B, C with that height, placed at
// position with the default orientation. Meant for the axis-aligned box with
// A->B along x, B->C along z and a positive height, whose faces all show their
// fronts outwards.
BoxVolume boxVolume(const TIntVector &A, const TIntVector &B, const TIntVector &C,
                    std::int32_t height, const D3DVECTOR &position);

// A box as the set-up makes it: AddBox's corners and height, and its frame's
// position in the scene.
struct ViewerBox
{
    TIntVector A;
    TIntVector B;
    TIntVector C;
    std::int32_t height;
    D3DVECTOR position;

    BoxVolume volume() const { return boxVolume(A, B, C, height, position); }
};

// The viewer's box: x and y from -2 to 2, z from 14 to 18 once placed.
inline constexpr ViewerBox kViewerBox{{-2, -2, -1}, {2, -2, -1}, {2, -2, 3}, 4, {0, 0, 15}};
