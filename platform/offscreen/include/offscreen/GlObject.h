#pragma once

// Move-only owners of OpenGL object names. Each deletes its object when it
// goes, so the context the object was made in must be current then; when that
// context is already gone, release() forgets the name instead. Debug builds
// check it: a handle remembers the EGL context current when it took its name
// and asserts that the same one is current when it deletes it.

#include <offscreen/Gl.h>
#include <utility>
#ifndef NDEBUG
#include <EGL/egl.h>
#include <cassert>
#endif

namespace offscreen {

// Owns one GL object name; Traits says how such names are made and deleted.
template <typename Traits> class GlObject
{
public:
    GlObject() = default;
    // Takes over a name made elsewhere (e.g. by glCreateShader) in the current context.
    explicit GlObject(GLuint id) : m_id(id) { noteContext(); }
    // Makes a new object in the current context.
    static GlObject create() { return GlObject(Traits::create()); }

    ~GlObject() { reset(); }
    GlObject(const GlObject &) = delete;
    GlObject &operator=(const GlObject &) = delete;
    GlObject(GlObject &&other) noexcept : m_id(std::exchange(other.m_id, 0)) { takeContext(other); }
    GlObject &operator=(GlObject &&other) noexcept
    {
        if (this != &other) {
            reset();
            m_id = std::exchange(other.m_id, 0);
            takeContext(other);
        }
        return *this;
    }

    GLuint id() const { return m_id; }
    explicit operator bool() const { return m_id != 0; }

    // Deletes the object now; its own context must be current.
    void reset()
    {
        if (m_id == 0)
            return;
#ifndef NDEBUG
        assert(eglGetCurrentContext() == m_context &&
               "a GL object is deleted while another context than its own is current");
#endif
        Traits::destroy(std::exchange(m_id, 0));
    }
    // Gives up the name without deleting it: for a context that was lost.
    GLuint release()
    {
        return std::exchange(m_id, 0);
    }

private:
#ifndef NDEBUG
    void noteContext()
    {
        m_context = eglGetCurrentContext();
    }
    void takeContext(const GlObject &other)
    {
        m_context = other.m_context;
    }
    EGLContext m_context = EGL_NO_CONTEXT;
#else
    void noteContext() {}
    void takeContext(const GlObject &) {}
#endif
    GLuint m_id = 0;
};

// Objects made and deleted in arrays, through glGen*(n, names) and glDelete*(n, names).
template <void (*Generate)(GLsizei, GLuint *), void (*Delete)(GLsizei, const GLuint *)>
struct GlGeneratedTraits
{
    static GLuint create()
    {
        GLuint id = 0;
        Generate(1, &id);
        return id;
    }
    static void destroy(GLuint id) { Delete(1, &id); }
};

// Shaders are made with glCreateShader(type): construct from the name.
struct GlShaderTraits
{
    static void destroy(GLuint id) { glDeleteShader(id); }
};

struct GlProgramTraits
{
    static GLuint create() { return glCreateProgram(); }
    static void destroy(GLuint id) { glDeleteProgram(id); }
};

using GlBuffer = GlObject<GlGeneratedTraits<glGenBuffers, glDeleteBuffers>>;
using GlVertexArray = GlObject<GlGeneratedTraits<glGenVertexArrays, glDeleteVertexArrays>>;
using GlFramebuffer = GlObject<GlGeneratedTraits<glGenFramebuffers, glDeleteFramebuffers>>;
using GlRenderbuffer = GlObject<GlGeneratedTraits<glGenRenderbuffers, glDeleteRenderbuffers>>;
using GlSampler = GlObject<GlGeneratedTraits<glGenSamplers, glDeleteSamplers>>;
using GlShader = GlObject<GlShaderTraits>;
using GlProgram = GlObject<GlProgramTraits>;

} // namespace offscreen
