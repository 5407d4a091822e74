/*
 * Turns a vertex and a fragment shader source into one linked GL program. Both shaders are
 * compiled before a program is created, and the first step that fails ends the build with an empty
 * handle. The driver's message goes into the caller's log only when compiling or linking fails.
 * Needs a GL context current on the calling thread.
 */
#include <offscreen/GlProgramBuilder.h>
#include <vector>

namespace offscreen {

namespace {

// The driver's words on a shader or a program, through its own pair of queries.
template <void (*Parameter)(GLuint, GLenum, GLint *),
          void (*Log)(GLuint, GLsizei, GLsizei *, GLchar *)>
std::string infoLog(GLuint object)
{
    GLint length = 0;
    Parameter(object, GL_INFO_LOG_LENGTH, &length);
    // GL counts the terminating null in the length and reports 0 for no log, so one zeroed byte at
    // least keeps the result a valid string.
    std::vector<char> text(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
    Log(object, static_cast<GLsizei>(text.size()), nullptr, text.data());
    return text.data();
}

GlShader compiled(GLenum type, const std::string &source, std::string *log)
{
    GlShader shader(glCreateShader(type));
    if (!shader)
        return shader;
    const char *text = source.c_str();
    glShaderSource(shader.id(), 1, &text, nullptr);
    glCompileShader(shader.id());
    GLint ok = GL_FALSE;
    glGetShaderiv(shader.id(), GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        // Read before the reset below, which gives up the shader the log belongs to.
        if (log != nullptr)
            *log = infoLog<glGetShaderiv, glGetShaderInfoLog>(shader.id());
        shader.reset();
    }
    return shader;
}

} // namespace

GlProgram buildGlProgram(const std::string &vertexSource, const std::string &fragmentSource,
                         std::string *log)
{
    // Cleared first, so a failure that has no driver message, such as a refused glCreateShader,
    // doesn't leave an earlier build's text.
    if (log != nullptr)
        log->clear();
    GlShader vertex = compiled(GL_VERTEX_SHADER, vertexSource, log);
    if (!vertex)
        return {};
    GlShader fragment = compiled(GL_FRAGMENT_SHADER, fragmentSource, log);
    if (!fragment)
        return {};
    GlProgram program = GlProgram::create();
    if (!program)
        return {};
    glAttachShader(program.id(), vertex.id());
    glAttachShader(program.id(), fragment.id());
    glLinkProgram(program.id());
    GLint ok = GL_FALSE;
    glGetProgramiv(program.id(), GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        if (log != nullptr)
            *log = infoLog<glGetProgramiv, glGetProgramInfoLog>(program.id());
        return {};
    }
    return program;
}

} // namespace offscreen
