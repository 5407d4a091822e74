#pragma once

// The retained-mode description of an off-screen back surface. The ground
// floor knows nothing of the 3D interfaces; whoever makes a device on one of
// its surfaces describes the surface with this.

#include <offscreen/BackSurface.h>
#include <retained/D3DRM.h>

// What a device is made on: the surface's framebuffer and the memory its
// pixels are read back into, in the surface's layout. The description borrows
// both: the surface must outlive every device made on it (or bound to it by
// RestoreSurface).
inline D3DRMSURFACE describeSurface(offscreen::BackSurface &surface)
{
    return D3DRMSURFACE{surface.framebuffer(),   surface.width(),  surface.height(),
                        surface.depthBits(),     surface.pixels(), surface.layout(),
                        surface.redBlueSwapped()};
}
