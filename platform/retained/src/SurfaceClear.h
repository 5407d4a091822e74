#pragma once

#include <retained/D3DRM.h>

namespace retained {

// Clears a rectangle of surface (top-left origin) to black and, when the
// surface has depth, its depth to the back plane, in the current context.
// Leaves the scissor test off. False when the driver reported an error.
bool clearRectangle(const D3DRMSURFACE &surface, int x, int y, int width, int height);

} // namespace retained
