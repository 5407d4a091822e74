#pragma once

#include <cstdint>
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
    // width * height words, top row first, 0xffRRGGBB.
    virtual const std::uint32_t *pixels() const = 0;
};

} // namespace display
