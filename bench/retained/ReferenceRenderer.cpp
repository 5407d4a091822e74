#include "ReferenceRenderer.h"

#include <cstddef>

namespace {

constexpr const char *kVertex = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_colour;
uniform mat4 u_viewProjection;
out vec4 v_colour;
void main()
{
    gl_Position = u_viewProjection * vec4(a_position, 1.0);
    vec3 light = vec3(0.2) + max(0.0, dot(a_normal, vec3(0.0, 0.0, -1.0))) * vec3(0.6);
    v_colour = vec4(clamp(a_colour.rgb * light, 0.0, 1.0), 1.0);
}
)";

constexpr const char *kFragment = R"(#version 330 core
in vec4 v_colour;
out vec4 f_colour;
void main() { f_colour = v_colour; }
)";

offscreen::GlShader compile(GLenum type, const char *source)
{
    offscreen::GlShader shader(glCreateShader(type));
    glShaderSource(shader.id(), 1, &source, nullptr);
    glCompileShader(shader.id());
    return shader;
}

} // namespace

ReferenceRenderer::ReferenceRenderer(GLuint framebuffer, int width, int height,
                                     const std::vector<Vertex> &triangles,
                                     const float viewProjection[16])
    : m_framebuffer(framebuffer), m_width(width), m_height(height),
      m_count(static_cast<GLsizei>(triangles.size())), m_program(offscreen::GlProgram::create()),
      m_buffer(offscreen::GlBuffer::create()), m_vertexArray(offscreen::GlVertexArray::create())
{
    offscreen::GlShader vertex = compile(GL_VERTEX_SHADER, kVertex);
    offscreen::GlShader fragment = compile(GL_FRAGMENT_SHADER, kFragment);
    glAttachShader(m_program.id(), vertex.id());
    glAttachShader(m_program.id(), fragment.id());
    glLinkProgram(m_program.id());
    glUseProgram(m_program.id());
    glUniformMatrix4fv(glGetUniformLocation(m_program.id(), "u_viewProjection"), 1, GL_FALSE,
                       viewProjection);

    glBindVertexArray(m_vertexArray.id());
    glBindBuffer(GL_ARRAY_BUFFER, m_buffer.id());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(triangles.size() * sizeof(Vertex)),
                 triangles.data(), GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void *>(offsetof(Vertex, position)));
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void *>(offsetof(Vertex, normal)));
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void *>(offsetof(Vertex, colour)));
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
}

void ReferenceRenderer::frame(std::uint32_t *pixels)
{
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    glViewport(0, 0, m_width, m_height);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glUseProgram(m_program.id());
    glBindVertexArray(m_vertexArray.id());
    glDrawArrays(GL_TRIANGLES, 0, m_count);
    glReadPixels(0, 0, m_width, m_height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels);
}
