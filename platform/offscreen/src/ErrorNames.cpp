/*
 * Turns EGL errors, OpenGL errors and framebuffer statuses into the names of their constants, for
 * use in messages. Each public function searches its own table through one shared lookup, which
 * falls back to the code in hexadecimal, so an unlisted value still gives a usable text.
 */
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <cstdio>
#include <offscreen/ErrorNames.h>
#include <offscreen/Gl.h>
#include <utility>

namespace offscreen {

namespace {

// The array is taken by reference so that N is deduced and a table can grow without a count to
// update. A code in no entry, say 0x1234, comes back as "0x1234".
template <typename Code, std::size_t N>
std::string nameIn(const std::pair<Code, const char *> (&names)[N], Code code)
{
    for (const auto &[known, name] : names) {
        if (known == code)
            return name;
    }
    // Room enough for "0x", eight digits and the terminator; %04X pads short codes to four digits
    // and does not cut longer ones.
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%04X", static_cast<unsigned>(code));
    return hex;
}

// The # operator takes the argument as spelled, before it is expanded, so the text is the
// constant's name while the first member is its value.
#define NAMED(code)                                                                                \
    {                                                                                              \
        code, #code                                                                                \
    }

const std::pair<EGLint, const char *> kEglErrors[] = {
    NAMED(EGL_SUCCESS),        NAMED(EGL_NOT_INITIALIZED),     NAMED(EGL_BAD_ACCESS),
    NAMED(EGL_BAD_ALLOC),      NAMED(EGL_BAD_ATTRIBUTE),       NAMED(EGL_BAD_CONFIG),
    NAMED(EGL_BAD_CONTEXT),    NAMED(EGL_BAD_CURRENT_SURFACE), NAMED(EGL_BAD_DISPLAY),
    NAMED(EGL_BAD_MATCH),      NAMED(EGL_BAD_NATIVE_PIXMAP),   NAMED(EGL_BAD_NATIVE_WINDOW),
    NAMED(EGL_BAD_PARAMETER),  NAMED(EGL_BAD_SURFACE),         NAMED(EGL_CONTEXT_LOST),
    NAMED(EGL_BAD_DEVICE_EXT),
};

const std::pair<GLenum, const char *> kGlErrors[] = {
    NAMED(GL_NO_ERROR),       NAMED(GL_INVALID_ENUM),
    NAMED(GL_INVALID_VALUE),  NAMED(GL_INVALID_OPERATION),
    NAMED(GL_STACK_OVERFLOW), NAMED(GL_STACK_UNDERFLOW),
    NAMED(GL_OUT_OF_MEMORY),  NAMED(GL_INVALID_FRAMEBUFFER_OPERATION),
    NAMED(GL_CONTEXT_LOST),
};

const std::pair<GLenum, const char *> kFramebufferStatuses[] = {
    NAMED(GL_FRAMEBUFFER_COMPLETE),
    NAMED(GL_FRAMEBUFFER_UNDEFINED),
    NAMED(GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT),
    NAMED(GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT),
    NAMED(GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER),
    NAMED(GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER),
    NAMED(GL_FRAMEBUFFER_UNSUPPORTED),
    NAMED(GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE),
    NAMED(GL_FRAMEBUFFER_INCOMPLETE_LAYER_TARGETS),
};

#undef NAMED

} // namespace

std::string eglErrorName(EGLint error)
{
    return nameIn(kEglErrors, error);
}

std::string glErrorName(GLenum error)
{
    return nameIn(kGlErrors, error);
}

std::string framebufferStatusName(GLenum status)
{
    // glCheckFramebufferStatus returns 0 when it raises an error itself, so 0 is not a status and
    // would otherwise read as "0x0000".
    if (status == 0)
        return "0 (the check itself failed)";
    return nameIn(kFramebufferStatuses, status);
}

} // namespace offscreen
