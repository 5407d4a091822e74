#pragma once

// Off-screen OpenGL drawing without a window begins here: an EGL display with
// an OpenGL 3.3 core context. The display component draws the view through it;
// the retained-mode layer's own tests use it to draw without a window. Only EGL
// and OpenGL are known on this floor.

#include <memory>
#include <offscreen/Failure.h>
#include <string>

namespace offscreen {

// An EGL display and an OpenGL 3.3 core context, current on the creating
// thread. Surfaceless where the driver offers it, otherwise a 1 x 1 pbuffer.
class Context
{
    struct Impl;
    // Only create() can name it, so only create() makes a Context.
    struct Made
    {
        explicit Made() = default;
    };

public:
    // Null on failure, with *failure saying which step and *cause why, in words for a log
    // line: the failing EGL call and its error's name ("eglInitialize failed:
    // EGL_NOT_INITIALIZED"), or the versions offered and needed ("OpenGL 3.1 offered, 3.3
    // core needed"). Either may be null.
    static std::unique_ptr<Context> create(Failure *failure, std::string *cause = nullptr);
    Context(Made, std::unique_ptr<Impl> impl);
    ~Context();
    Context(const Context &) = delete;
    Context &operator=(const Context &) = delete;

    bool makeCurrent();
    // Leaves the calling thread with no context current, when this one is, so
    // that another thread can make it current.
    void doneCurrent();
    // True once the driver has reported a reset of this context (robustness
    // extension); the context and all its objects must then be made anew.
    bool wasReset();
    bool robust() const;
    std::string renderer() const;

private:
    std::unique_ptr<Impl> m_impl;
};

} // namespace offscreen
