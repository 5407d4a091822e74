#include "SurfaceClear.h"

#include <offscreen/Gl.h>

namespace retained {

bool clearRectangle(const D3DRMSURFACE &surface, int x, int y, int width, int height)
{
    glBindFramebuffer(GL_FRAMEBUFFER, surface.framebuffer);
    // The picture is stored upside down, so a rectangle's top is GL's y.
    // A scissored clear is slow on some drivers: only when it is needed.
    const bool whole = x == 0 && y == 0 && width == surface.width && height == surface.height;
    if (whole) {
        glDisable(GL_SCISSOR_TEST);
    } else {
        glEnable(GL_SCISSOR_TEST);
        glScissor(x, y, width, height);
    }
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    // Black, the same with red and blue swapped (D3DRMSURFACE::redBlueSwapped).
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | (surface.depthBits > 0 ? GL_DEPTH_BUFFER_BIT : 0));
    glDisable(GL_SCISSOR_TEST);
    return glGetError() == GL_NO_ERROR;
}

} // namespace retained
