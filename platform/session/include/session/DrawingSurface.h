#pragma once

#include <cstddef>
#include <cstdint>
#include <offscreen/PixelLayout.h>
#include <retained/D3DRM.h>

namespace display {

// The off-screen back surface the retained-mode device draws into, with the
// memory its pixels are read back to. It does not present itself.
class DrawingSurface
{
public:
    virtual ~DrawingSurface() = default;

    // What the retained-mode device is made on.
    virtual D3DRMSURFACE description() = 0;
    virtual int width() const = 0;
    virtual int height() const = 0;
    // 16, 24 or 32 when a depth buffer is attached, else 0.
    virtual int depthBits() const = 0;
    // Clears the drawing buffers and the memory to black.
    virtual void clear() = 0;
    // width * height words, top row first, in layout().
    virtual const std::uint32_t *pixels() const = 0;
    // How pixels() holds each pixel; read them through argbAt,
    // offscreen::toArgb or surfaceImage (SurfaceImage.h).
    virtual offscreen::PixelLayout layout() const = 0;

    // The pixel at (x, y) as the word 0xAARRGGBB.
    std::uint32_t argbAt(int x, int y) const
    {
        return offscreen::toArgb(pixels()[static_cast<std::size_t>(y) * width() + x], layout());
    }
};

} // namespace display
