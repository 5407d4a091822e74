#pragma once

// The names EGL and OpenGL give their error codes, for the words that say why a step
// failed: "EGL_NOT_INITIALIZED", "GL_OUT_OF_MEMORY". A code without a name is written as
// its hexadecimal value ("0x3099"), so an unexpected one still reads.

#include <EGL/egl.h>
#include <offscreen/Gl.h>
#include <string>

namespace offscreen {

// What eglGetError returned.
std::string eglErrorName(EGLint error);
// What glGetError returned.
std::string glErrorName(GLenum error);
// What glCheckFramebufferStatus returned (0 when the check itself failed).
std::string framebufferStatusName(GLenum status);

} // namespace offscreen
