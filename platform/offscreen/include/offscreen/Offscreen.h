#pragma once

// Off-screen OpenGL drawing without a window: an EGL display with an OpenGL 3.3
// core context, and a back surface (a framebuffer object plus the memory its
// pixels are read into). The display component draws the view through these;
// the retained-mode layer's own tests use them to draw without a window. Only
// EGL and OpenGL are known here: whoever draws into a back surface describes
// it to its own renderer from the accessors below.

#include <GL/gl.h>
#include <cstdint>
#include <memory>
#include <offscreen/Failure.h>
#include <offscreen/PixelLayout.h>
#include <string>

namespace offscreen {

// An EGL display and an OpenGL 3.3 core context, current on the creating
// thread. Surfaceless where the driver offers it, otherwise a 1 x 1 pbuffer.
class Context
{
public:
    // Null on failure, with *failure saying which step and *cause why, in words for a log
    // line: the failing EGL call and its error's name ("eglInitialize failed:
    // EGL_NOT_INITIALIZED"), or the versions offered and needed ("OpenGL 3.1 offered, 3.3
    // core needed"). Either may be null.
    static std::unique_ptr<Context> create(Failure *failure, std::string *cause = nullptr);
    ~Context();
    Context(const Context &) = delete;
    Context &operator=(const Context &) = delete;

    bool makeCurrent();
    // True once the driver has reported a reset of this context (robustness
    // extension); the context and all its objects must then be made anew.
    bool wasReset();
    bool robust() const;
    std::string renderer() const;

private:
    struct Impl;
    explicit Context(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

// A framebuffer object of a fixed size in a Context, with an RGBA8 colour
// buffer, a depth buffer when asked for and available, and the memory the
// device reads its pixels back into, in the layout the driver reads fastest.
class BackSurface
{
public:
    // Null on failure (*failure = Failure::Surface), with *cause saying why: the size
    // beyond the driver's limits, the failing GL call and its error's name, or the
    // framebuffer's status. wantDepth tries 24, 32 then 16 bits and goes on without depth
    // when none is complete. failure and cause may be null.
    static std::unique_ptr<BackSurface> create(Context &context, int width, int height,
                                               bool wantDepth, Failure *failure,
                                               std::string *cause = nullptr);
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
    // How pixels() holds each pixel: what the driver named as its fastest
    // read format for the framebuffer when the surface was made.
    PixelLayout layout() const;

private:
    struct Impl;
    explicit BackSurface(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

} // namespace offscreen
