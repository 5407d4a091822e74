#pragma once

// How SetOrientation judges a direction and an up vector: part of what the
// frame interface promises (D3DRM.h), so callers may explain to users why a
// frame kept its orientation by this rule. The library's own tests hold the
// loaded library's SetOrientation to it.

#include <cmath>
#include <ostream>

namespace retained {

enum class OrientationFault
{
    None,
    NotFinite,     // a component is infinite or not a number
    ZeroDirection, // the direction has no length
    ZeroUp,        // the up vector has no length
    UpParallel,    // up runs along the direction, so it says nothing of which way is up
};

// The fault's name, as a test failure shows it.
inline void PrintTo(OrientationFault fault, std::ostream *os)
{
    switch (fault) {
    case OrientationFault::None:
        *os << "None";
        return;
    case OrientationFault::NotFinite:
        *os << "NotFinite";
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

// The axes a frame takes: z along the direction, y along the part of up
// perpendicular to it, both of unit length; or the fault for which the frame
// keeps the orientation it had. Double precision, so inputs up to ~1e8 square
// without losing the small perpendicular part of a nearly parallel up vector.
struct OrientationAxes
{
    OrientationFault fault = OrientationFault::None;
    double z[3] = {0, 0, 1};
    double y[3] = {0, 1, 0};
};

inline OrientationAxes orientationAxes(double dx, double dy, double dz, double ux, double uy,
                                       double uz)
{
    OrientationAxes axes;
    const double dLength = std::sqrt(dx * dx + dy * dy + dz * dz);
    const double uLength = std::sqrt(ux * ux + uy * uy + uz * uz);
    if (!std::isfinite(dLength) || !std::isfinite(uLength)) {
        axes.fault = OrientationFault::NotFinite;
        return axes;
    }
    if (dLength == 0.0) {
        axes.fault = OrientationFault::ZeroDirection;
        return axes;
    }
    if (uLength == 0.0) {
        axes.fault = OrientationFault::ZeroUp;
        return axes;
    }
    const double z[3] = {dx / dLength, dy / dLength, dz / dLength};
    const double along = ux * z[0] + uy * z[1] + uz * z[2];
    const double p[3] = {ux - along * z[0], uy - along * z[1], uz - along * z[2]};
    const double pLength = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
    // Parallel within what single-precision input can tell apart.
    if (!(pLength > 1e-6 * uLength)) {
        axes.fault = OrientationFault::UpParallel;
        return axes;
    }
    for (int i = 0; i < 3; ++i) {
        axes.z[i] = z[i];
        axes.y[i] = p[i] / pLength;
    }
    return axes;
}

} // namespace retained
