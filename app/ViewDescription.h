#pragma once

// What the 3D view's accessible description says the camera sees.

#include <QString>
#include <cstddef>
#include <cstdint>

// Whether any of count pixels (0xAARRGGBB) is not black; the alpha byte is
// ignored. The view is cleared to black and the lit box is never black (the
// ambient light reaches every face), so on a drawn picture this says whether
// the box is in view, after clipping, culling and hiding exactly as drawn.
bool anyLitPixel(const std::uint32_t *pixels, std::size_t count);

// The view's description for a drawn picture that shows the box or not.
QString viewDescription(bool boxInView);
