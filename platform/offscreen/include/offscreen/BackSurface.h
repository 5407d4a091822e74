#pragma once

// The back surface of off-screen drawing: a framebuffer object plus the memory
// its pixels are read into. Whoever draws into one describes it to its own
// renderer from the accessors below; only EGL and OpenGL are known here.

#include <cstdint>
#include <memory>
#include <offscreen/Context.h>
#include <offscreen/Failure.h>
#include <offscreen/Gl.h>
#include <offscreen/PixelLayout.h>
#include <optional>
#include <string>

namespace offscreen {

// A framebuffer object of a fixed size in a Context, with an RGBA8 colour
// buffer, a depth buffer when asked for and available, and the memory the
// device reads its pixels back into: in the layout asked for, or else the one
// the driver reads fastest. It is always read the fastest way: where that way
// gives the other layout, the colour buffer holds red and blue in each
// other's places, and whoever draws into it swaps them (clearing to black
// needs nothing).
class BackSurface
{
    struct Impl;
    // Only create() can name it, so only create() makes a BackSurface.
    struct Made
    {
        explicit Made() = default;
    };

public:
    // Null on failure (*failure = Failure::Surface), with *cause saying why: the size
    // beyond the driver's limits, the failing GL call and its error's name, or the
    // framebuffer's status. wantDepth tries 24, 32 then 16 bits and goes on without depth
    // when none is complete. failure and cause may be null. memoryLayout is the layout
    // pixels() is to hold; none means the one the driver reads fastest.
    static std::unique_ptr<BackSurface> create(Context &context, int width, int height,
                                               bool wantDepth, Failure *failure,
                                               std::string *cause = nullptr,
                                               std::optional<PixelLayout> memoryLayout = {});
    BackSurface(Made, std::unique_ptr<Impl> impl);
    ~BackSurface();
    BackSurface(const BackSurface &) = delete;
    BackSurface &operator=(const BackSurface &) = delete;

    // The framebuffer object's name in the context the surface was made in.
    GLuint framebuffer() const;
    int width() const;
    int height() const;
    int depthBits() const;
    // Clears the GL buffers and the memory to black.
    void clear();
    // width * height words, top row first, in layout(): the memory a
    // renderer reads the framebuffer back into, and what it left there.
    const std::uint32_t *pixels() const;
    std::uint32_t *pixels();
    // How pixels() holds each pixel: the layout asked for, or what the driver
    // named as its fastest read format for the framebuffer.
    PixelLayout layout() const;
    // Whether the colour buffer holds each pixel's red where its blue belongs
    // and its blue where its red: then the fastest read
    // (glReadFormat(layout(), true)) fills pixels() in layout().
    bool redBlueSwapped() const;

private:
    std::unique_ptr<Impl> m_impl;
};

} // namespace offscreen
