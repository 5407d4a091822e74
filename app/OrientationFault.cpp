/*
 * Finds what is wrong with a direction and an up vector, and words it for the user. The components
 * are widened to double, the two lengths are checked for zero, and then up's part across the
 * direction is measured against up's own length. The resulting fault is the key to both its
 * printed name and its sentence.
 */
#include "OrientationFault.h"

#include <cmath>

namespace {

struct Vector
{
    double x, y, z;
};

// Widened before anything is multiplied: the square of 1e-30 is zero in float but not in double,
// and would make a short vector look like none.
Vector widened(const D3DVECTOR &v)
{
    return {static_cast<double>(v.x), static_cast<double>(v.y), static_cast<double>(v.z)};
}

// Summed x, y, z in this order, as the retained-mode layer's vector library does.
double dot(const Vector &a, const Vector &b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

double length(const Vector &v)
{
    return std::sqrt(dot(v, v));
}

} // namespace

void PrintTo(OrientationFault fault, std::ostream *os)
{
    switch (fault) {
    case OrientationFault::None:
        *os << "None";
        return;
    case OrientationFault::ZeroDirection:
        *os << "ZeroDirection";
        return;
    case OrientationFault::ZeroUp:
        *os << "ZeroUp";
        return;
    case OrientationFault::UpParallel:
        *os << "UpParallel";
        return;
    }
    *os << "OrientationFault(" << static_cast<int>(fault) << ")";
}

OrientationFault classifyOrientation(const D3DVECTOR &direction, const D3DVECTOR &up)
{
    const Vector d = widened(direction);
    const Vector u = widened(up);
    const double dLength = length(d);
    const double uLength = length(u);
    // Both zero checks come first, as the direction's length is divided by below.
    if (dLength == 0.0)
        return OrientationFault::ZeroDirection;
    if (uLength == 0.0)
        return OrientationFault::ZeroUp;
    const Vector z{d.x / dLength, d.y / dLength, d.z / dLength};
    const double along = dot(u, z);
    const Vector perpendicular{u.x - along * z.x, u.y - along * z.y, u.z - along * z.z};
    // The limit scales with up: for direction (0, 0, 1000), up (0, 1, 1000) leaves 1 against about
    // 0.001 and passes, while (0, 0, 1000) leaves 0 and is parallel. Written as "not greater", so
    // a NaN counts as a fault too.
    if (!(length(perpendicular) > 1e-6 * uLength))
        return OrientationFault::UpParallel;
    return OrientationFault::None;
}

QString orientationFaultText(OrientationFault fault)
{
    // None gives an empty text, with which showOrientationFault() clears an earlier tooltip.
    switch (fault) {
    case OrientationFault::None:
        break;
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
