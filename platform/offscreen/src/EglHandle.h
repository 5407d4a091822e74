/*
 * Ties an EGL handle to the display needed to destroy it, with None marking an empty holder that
 * destroys nothing.
 */
#pragma once

#include <EGL/egl.h>
#include <utility>

namespace offscreen {

// Owns one EGL object of a display (a context or a surface) and destroys it
// when it goes; move-only.
template <typename Handle, EGLBoolean (*Destroy)(EGLDisplay, Handle), Handle None> class EglHandle
{
public:
    EglHandle() = default;
    EglHandle(EGLDisplay display, Handle handle) : m_display(display), m_handle(handle) {}
    ~EglHandle() { reset(); }
    EglHandle(const EglHandle &) = delete;
    EglHandle &operator=(const EglHandle &) = delete;
    // The source keeps its display but is left with None, so its destructor does nothing.
    EglHandle(EglHandle &&other) noexcept
        : m_display(other.m_display), m_handle(std::exchange(other.m_handle, None))
    {
    }
    EglHandle &operator=(EglHandle &&other) noexcept
    {
        if (this != &other) {
            // The object held so far is destroyed before the new one is taken; the check above
            // keeps self-assignment from destroying it.
            reset();
            m_display = other.m_display;
            m_handle = std::exchange(other.m_handle, None);
        }
        return *this;
    }

    Handle get() const { return m_handle; }
    explicit operator bool() const { return m_handle != None; }
    void reset()
    {
        // The handle is set to None before Destroy runs, so calling reset again, or destruction
        // after it, does not destroy twice.
        if (m_handle != None)
            Destroy(m_display, std::exchange(m_handle, None));
    }

private:
    EGLDisplay m_display = EGL_NO_DISPLAY;
    Handle m_handle = None;
};

using EglContext = EglHandle<EGLContext, eglDestroyContext, EGL_NO_CONTEXT>;
using EglSurface = EglHandle<EGLSurface, eglDestroySurface, EGL_NO_SURFACE>;

} // namespace offscreen
