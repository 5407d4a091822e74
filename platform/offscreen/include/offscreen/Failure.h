#pragma once

namespace offscreen {

// Which step of setting up off-screen drawing failed. The steps report it and
// whoever shows the failure words it; no layer translates it into another.
enum class Failure
{
    None,
    Display, // no EGL display could be initialised
    Version, // EGL or OpenGL lacks the version needed (EGL 1.4, OpenGL 3.3 core)
    Config,  // no configuration can draw into an RGBA8 target
    Context, // the OpenGL context cannot be made or made current
    Surface, // the back surface (a framebuffer object) cannot be made complete
};

} // namespace offscreen
