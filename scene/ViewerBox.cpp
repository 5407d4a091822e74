/*
 * Bounds a box by its extreme corner coordinates, then shifts both ends by its position.
 */
#include <algorithm>
#include <scene/ViewerBox.h>

BoxVolume boxVolume(const TIntVector &A, const TIntVector &B, const TIntVector &C,
                    std::int32_t height, const D3DVECTOR &position)
{
    const glm::dvec3 at(position.x, position.y, position.z);
    // Summed in double, so it cannot wrap; min and max below also order a negative height.
    const double top = static_cast<double>(A.y) + height;
    const glm::dvec3 low(std::min({A.x, B.x, C.x}), std::min<double>(A.y, top),
                         std::min({A.z, B.z, C.z}));
    const glm::dvec3 high(std::max({A.x, B.x, C.x}), std::max<double>(A.y, top),
                          std::max({A.z, B.z, C.z}));
    return {low + at, high + at};
}
