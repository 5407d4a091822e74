/*
 * Prints camera values through the hook GoogleTest looks for, as the stored whole numbers, not
 * scene units.
 */
#include <camera/CameraValues.h>

void PrintTo(const CameraValues &values, std::ostream *os)
{
    const auto vector = [os](const glm::ivec3 &v) {
        *os << '(' << v.x << ", " << v.y << ", " << v.z << ')';
    };
    *os << "position ";
    vector(values.position);
    *os << " direction ";
    vector(values.direction);
    *os << " up ";
    vector(values.up);
}
