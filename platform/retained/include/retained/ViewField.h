#pragma once

// How a viewport's field spans its view: part of what the viewport interface
// promises (D3DRM.h), so whoever must predict what a viewport shows (the
// view's description) works it out by this rule and not a copy of it.

#include <algorithm>

namespace retained {

// The half-extents of the view at unit distance from the camera.
template <typename Real> struct FieldSpan
{
    Real halfWidth;
    Real halfHeight;
};

// Pixels are square: the shorter side spans +-field at unit distance, the
// longer side as much more as it is longer. A side of no pixels counts as one
// (a viewport refuses such a size; a prediction stays finite).
template <typename Real> FieldSpan<Real> fieldSpan(Real field, int width, int height)
{
    const Real shorter = static_cast<Real>(std::max(1, std::min(width, height)));
    return {field * static_cast<Real>(std::max(1, width)) / shorter,
            field * static_cast<Real>(std::max(1, height)) / shorter};
}

} // namespace retained
