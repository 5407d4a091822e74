/*
 * Draws a lit mesh with plain OpenGL and copies the picture to the caller's memory. The
 * constructor builds the shaders, merges repeated vertices and uploads the buffers once, so a
 * frame only has to set state, clear, draw and read. The matrix and the upside-down flag must
 * agree, because mirroring the picture reverses the corner order that culling looks at. The
 * context the renderer was made in must be current for its OpenGL calls.
 */
#include "ReferenceRenderer.h"

#include <algorithm>
#include <offscreen/GlPixelFormat.h>
#include <offscreen/GlProgramBuilder.h>
#include <offscreen/LitVertexLayout.h>
#include <stdexcept>
#include <string>
#include <unordered_map>

namespace {

// The light shines along +z, so the dot product uses the reverse direction. A normal of (0, 0, -1)
// gets 0.2 + 0.6 = 0.8 of its colour; one sideways or turned away gets the ambient 0.2.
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

// Vertices equal in every byte are stored once.
void indexed(const std::vector<ReferenceRenderer::Vertex> &triangles,
             std::vector<ReferenceRenderer::Vertex> &vertices, std::vector<GLuint> &indices)
{
    using Vertex = ReferenceRenderer::Vertex;
    // The key is the vertex's raw bytes, so 0.0 and -0.0 count as different and stay two vertices.
    std::unordered_map<std::string, GLuint> seen;
    seen.reserve(triangles.size());
    indices.reserve(triangles.size());
    for (const Vertex &v : triangles) {
        // emplace keeps an entry that already exists, and the size passed is the index a new
        // vertex is about to get. A quad's six fan vertices become four, with indices 0 1 2 0 2 3.
        const auto inserted =
            seen.emplace(std::string(reinterpret_cast<const char *>(&v), sizeof v),
                         static_cast<GLuint>(vertices.size()));
        if (inserted.second)
            vertices.push_back(v);
        indices.push_back(inserted.first->second);
    }
}

} // namespace

ReferenceRenderer::Matrix ReferenceRenderer::viewProjection(int width, int height, float cameraX,
                                                            bool upsideDown)
{
    const float shorter = static_cast<float>(std::min(width, height));
    const float sx = 1.0f / (0.5f * static_cast<float>(width) / shorter);
    // For 529 x 377 this is -2 and sx is about 1.43, so at z 10 the view spans y from -5 to 5.
    const float sy = (upsideDown ? -1.0f : 1.0f) / (0.5f * static_cast<float>(height) / shorter);
    const float front = 1.0f, back = 5000.0f;
    const float depth = back - front;
    Matrix m{};
    m[0] = sx;
    m[5] = sy;
    // Together with m[14] this maps z 1 to depth -1 and z 5000 to depth 1, after the division by
    // w.
    m[10] = (back + front) / depth;
    m[11] = 1.0f; // w = z: left-handed, looking along +z
    m[12] = -sx * cameraX;
    m[14] = -2.0f * back * front / depth;
    return m;
}

ReferenceRenderer::ReferenceRenderer(GLuint framebuffer, int width, int height,
                                     const std::vector<Vertex> &triangles,
                                     const Matrix &viewProjection, offscreen::PixelLayout layout,
                                     bool upsideDown)
    : m_framebuffer(framebuffer), m_width(width), m_height(height),
      m_count(static_cast<GLsizei>(triangles.size())), m_layout(layout), m_upsideDown(upsideDown),
      m_program(offscreen::buildGlProgram(kVertex, kFragment)),
      m_vertices(offscreen::GlBuffer::create()), m_indices(offscreen::GlBuffer::create()),
      m_vertexArray(offscreen::GlVertexArray::create())
{
    if (!m_program)
        throw std::runtime_error("the reference's shaders do not build");
    setViewProjection(viewProjection);

    std::vector<Vertex> vertices;
    std::vector<GLuint> indices;
    indexed(triangles, vertices, indices);
    // Bound first, because the vertex array records the index buffer bound below; draw() then
    // needs to bind only the array.
    glBindVertexArray(m_vertexArray.id());
    glBindBuffer(GL_ARRAY_BUFFER, m_vertices.id());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)),
                 vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indices.id());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLuint)),
                 indices.data(), GL_STATIC_DRAW);
    offscreen::describeLitVertices<Vertex>();
}

void ReferenceRenderer::setViewProjection(const Matrix &viewProjection)
{
    glUseProgram(m_program.id());
    glUniformMatrix4fv(glGetUniformLocation(m_program.id(), "u_viewProjection"), 1, GL_FALSE,
                       viewProjection.data());
}

void ReferenceRenderer::frame(std::uint32_t *pixels)
{
    draw();
    const offscreen::GlPixelFormat read = offscreen::glPixelFormat(m_layout);
    // Reads from the framebuffer draw() left bound; pixels must have room for width * height
    // words.
    glReadPixels(0, 0, m_width, m_height, read.format, read.type, pixels);
}

void ReferenceRenderer::draw()
{
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    glViewport(0, 0, m_width, m_height);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    // The wrong winding here would cull the faces turned to the camera and show the others.
    glFrontFace(m_upsideDown ? GL_CCW : GL_CW);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glUseProgram(m_program.id());
    glBindVertexArray(m_vertexArray.id());
    glDrawElements(GL_TRIANGLES, m_count, GL_UNSIGNED_INT, nullptr);
}
