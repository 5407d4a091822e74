#pragma once

// Move-only owners of OpenGL object names. Each deletes its object when it
// goes, so the context the object was made in must be current then; when that
// context is already gone, release() forgets the name instead.

#include <offscreen/Gl.h>
#include <utility>

namespace offscreen {

// Owns one GL object name; Traits says how such names are made and deleted.
template <typename Traits> class GlObject
{
public:
    GlObject() = default;
    // Takes over a name made elsewhere (e.g. by glCreateShader).
    explicit GlObject(GLuint id) : m_id(id) {}
    // Makes a new object in the current context.
    static GlObject create() { return GlObject(Traits::create()); }

    ~GlObject() { reset(); }
    GlObject(const GlObject &) = delete;
    GlObject &operator=(const GlObject &) = delete;
    GlObject(GlObject &&other) noexcept : m_id(std::exchange(other.m_id, 0)) {}
    GlObject &operator=(GlObject &&other) noexcept
    {
        if (this != &other) {
            reset();
            m_id = std::exchange(other.m_id, 0);
        }
        return *this;
    }

    GLuint id() const { return m_id; }
    explicit operator bool() const { return m_id != 0; }

    // Deletes the object now.
    void reset()
    {
        if (m_id != 0)
            Traits::destroy(std::exchange(m_id, 0));
    }
    // Gives up the name without deleting it: for a context that was lost.
    GLuint release() { return std::exchange(m_id, 0); }

private:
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
