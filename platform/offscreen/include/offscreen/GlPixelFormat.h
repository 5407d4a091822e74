#pragma once

// What OpenGL is told to read pixels back in each layout, and which layout a
// driver reads fastest.

#include <bit>
#include <offscreen/Gl.h>
#include <offscreen/PixelLayout.h>

namespace offscreen {

struct GlPixelFormat
{
    GLenum format;
    GLenum type;
};

// The glReadPixels format and type that fill memory in layout.
constexpr GlPixelFormat glPixelFormat(PixelLayout layout)
{
    return layout == PixelLayout::Argb32 ? GlPixelFormat{GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV}
                                         : GlPixelFormat{GL_RGBA, GL_UNSIGNED_BYTE};
}

// What fills memory in layout from a colour buffer that holds each pixel's
// red and blue in each other's places when swapped says so: the read of the
// other layout, since the swap in the buffer undoes the swap in the read.
constexpr GlPixelFormat glReadFormat(PixelLayout layout, bool swapped)
{
    return glPixelFormat(swapped ? redBlueSwapped(layout) : layout);
}

// The layout for what a driver names as its own read format and type
// (GL_IMPLEMENTATION_COLOR_READ_FORMAT and _TYPE). Anything neither layout
// holds gets GL_RGBA in GL_UNSIGNED_BYTE, the one pair every implementation
// reads from a normalised colour buffer.
constexpr PixelLayout layoutForRead(GLint format, GLint type)
{
    if (format == GL_BGRA && type == GL_UNSIGNED_INT_8_8_8_8_REV)
        return PixelLayout::Argb32;
    // Bytes B, G, R, A are that word only on a little-endian machine.
    if (format == GL_BGRA && type == GL_UNSIGNED_BYTE && std::endian::native == std::endian::little)
        return PixelLayout::Argb32;
    return PixelLayout::Rgba8888;
}

// The layout the driver reads fastest from the framebuffer bound for reading.
inline PixelLayout fastestReadLayout()
{
    GLint format = 0;
    GLint type = 0;
    glGetIntegerv(GL_IMPLEMENTATION_COLOR_READ_FORMAT, &format);
    glGetIntegerv(GL_IMPLEMENTATION_COLOR_READ_TYPE, &type);
    return layoutForRead(format, type);
}

} // namespace offscreen
