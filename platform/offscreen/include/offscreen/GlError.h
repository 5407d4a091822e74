#pragma once

// The errors OpenGL has recorded so far, so that a check after a sequence of
// calls sees only what that sequence did.

#include <offscreen/Gl.h>

namespace offscreen {

// Clears every error flag of the current context. A context can hold one flag
// per kind of error; the bound only stops a lost context that reports its
// loss on every call from holding the caller here.
inline void clearGlErrors()
{
    for (int flags = 0; flags < 32 && glGetError() != GL_NO_ERROR; ++flags) {
    }
}

} // namespace offscreen
