/*
 * Draws a retained scene with OpenGL in a direct way, rebuilding and uploading each mesh whenever
 * it is drawn. draw() sets the state, clears the framebuffer and walks the frame tree twice:
 * gather() collects the lights, then drawTree() draws the meshes. Both walks carry the transform
 * from the current frame to the scene, starting at identity. Lights must be gathered first, since
 * one anywhere in the tree affects all meshes. Construction and drawing need a current OpenGL
 * context, and draw() leaves its framebuffer, program and most other state set.
 */
#include "PlainRenderer.h"

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <offscreen/GlProgramBuilder.h>
#include <offscreen/LitVertexLayout.h>
#include <stdexcept>

namespace {

// Lighting is worked out per vertex in scene space. The normal needs no rescaling because
// u_modelToScene is a pure rotation. The sum of the lights is clamped only after it is multiplied
// by the colour, and with lighting off the vertex colour passes through. The array size of 8 must
// match the limit in gather().
constexpr const char *kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_colour;
uniform mat4 u_modelViewProjection;
uniform mat3 u_modelToScene;
uniform bool u_lighting;
uniform vec3 u_ambient;
uniform int u_lightCount;
uniform vec3 u_towardLight[8];
uniform vec3 u_lightColour[8];
out vec4 v_colour;
void main()
{
    gl_Position = u_modelViewProjection * vec4(a_position, 1.0);
    vec3 light = vec3(1.0);
    if (u_lighting) {
        vec3 n = u_modelToScene * a_normal;
        light = u_ambient;
        for (int i = 0; i < u_lightCount; ++i)
            light += max(0.0, dot(n, u_towardLight[i])) * u_lightColour[i];
    }
    v_colour = vec4(clamp(a_colour.rgb * light, 0.0, 1.0), a_colour.a);
}
)";

constexpr const char *kFragmentShader = R"(#version 330 core
in vec4 v_colour;
out vec4 f_colour;
void main()
{
    f_colour = v_colour;
}
)";

// An unknown or unused uniform gives -1, which the glUniform calls ignore silently, so a misspelt
// name shows only in the picture.
GLint location(const offscreen::GlProgram &program, const char *name)
{
    return glGetUniformLocation(program.id(), name);
}

} // namespace

PlainRenderer::PlainRenderer()
    : m_program(offscreen::buildGlProgram(kVertexShader, kFragmentShader)),
      m_buffer(offscreen::GlBuffer::create()), m_vertexArray(offscreen::GlVertexArray::create())
{
    if (!m_program)
        throw std::runtime_error("the plain shaders do not build");
    // The vertex array records the attribute layout together with the buffer bound at this moment.
    // Later uploads refill that same buffer, so the layout is described just once.
    glBindVertexArray(m_vertexArray.id());
    glBindBuffer(GL_ARRAY_BUFFER, m_buffer.id());
    offscreen::describeLitVertices<Vertex>();
    glBindVertexArray(0);
}

// A fan from the first vertex, the normal (v2 - v1) x (v3 - v1) worked out in
// double; faces of fewer than three vertices or of zero area are left out.
std::vector<PlainRenderer::Vertex> PlainRenderer::triangles(const retained::MeshBuilder &mesh)
{
    std::vector<Vertex> out;
    for (const RefPtr<retained::Face> &face : mesh.faces()) {
        const std::vector<glm::vec3> &v = face->vertices();
        if (v.size() < 3)
            continue;
        const glm::dvec3 cross =
            glm::cross(glm::dvec3(v[1]) - glm::dvec3(v[0]), glm::dvec3(v[2]) - glm::dvec3(v[0]));
        const double length = glm::length(cross);
        // Written as a negated test so that a NaN length is skipped too; dividing by it would
        // spread NaN into the normals.
        if (!(length > 0.0) || !std::isfinite(length))
            continue;
        const glm::vec3 n(cross / length);
        const glm::vec3 &c = face->colour();
        // Expects a colour from 0 to 1, as a larger value would wrap in the byte. For example 0.5
        // gives 127.5, which rounds to 128.
        auto byte = [](float x) { return static_cast<std::uint8_t>(std::lround(x * 255.0f)); };
        auto vertex = [&](const glm::vec3 &p) {
            return Vertex{{p.x, p.y, p.z}, {n.x, n.y, n.z}, {byte(c.r), byte(c.g), byte(c.b), 255}};
        };
        // Five vertices give the triangles (0, 1, 2), (0, 2, 3) and (0, 3, 4), all with the normal
        // of the first three vertices.
        for (std::size_t i = 1; i + 1 < v.size(); ++i) {
            out.push_back(vertex(v[0]));
            out.push_back(vertex(v[i]));
            out.push_back(vertex(v[i + 1]));
        }
    }
    return out;
}

void PlainRenderer::gather(const retained::Frame &frame, const retained::RigidTransform &toScene,
                           Lights &lights) const
{
    for (const RefPtr<retained::Light> &light : frame.lights()) {
        // Ambient lights add up without a limit. Any other light is treated as directional, and
        // those after the eighth in tree order are dropped to fit the shader's arrays.
        if (light->GetType() == D3DRMLIGHT_AMBIENT) {
            lights.ambient += light->colour();
        } else if (lights.toward.size() < 8) {
            // Column 2 of the rotation is the frame's z axis in the scene, along which the light
            // shines; the shader wants the way back to it. An unturned light gives (0, 0, -1) and
            // fully lights a face with that normal.
            lights.toward.push_back(-toScene.rotation[2]);
            lights.colour.push_back(light->colour());
        }
    }
    for (const RefPtr<retained::Frame> &child : frame.children())
        gather(*child, toScene * child->local(), lights);
}

void PlainRenderer::drawTree(const retained::Frame &frame, const retained::RigidTransform &toScene,
                             const glm::mat4 &viewProjection)
{
    const glm::mat4 mvp = viewProjection * toScene.matrix();
    glUniformMatrix4fv(location(m_program, "u_modelViewProjection"), 1, GL_FALSE,
                       glm::value_ptr(mvp));
    glUniformMatrix3fv(location(m_program, "u_modelToScene"), 1, GL_FALSE,
                       glm::value_ptr(toScene.rotation));
    // The meshes are drawn before the children because the recursion overwrites both matrix
    // uniforms.
    for (const RefPtr<retained::MeshBuilder> &mesh : frame.visuals()) {
        const std::vector<Vertex> vertices = triangles(*mesh);
        // Fills whatever buffer is bound to GL_ARRAY_BUFFER, which draw() must have set to
        // m_buffer. A mesh without triangles uploads nothing and draws zero vertices.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)),
                     vertices.data(), GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
    }
    for (const RefPtr<retained::Frame> &child : frame.children())
        drawTree(*child, toScene * child->local(), viewProjection);
}

void PlainRenderer::draw(const Settings &settings, const retained::Frame &scene,
                         const retained::Frame &camera)
{
    glBindFramebuffer(GL_FRAMEBUFFER, settings.framebuffer);
    // The scissor test and the write masks also limit glClear, so they are reset before it. The
    // viewport does not, so the whole framebuffer is cleared, not just the rectangle set below.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    glViewport(settings.x, settings.y, settings.width, settings.height);
    if (settings.depth) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    // Fronts run clockwise; the upside-down projection makes them run
    // counter-clockwise on the framebuffer.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    if (settings.blending) {
        glEnable(GL_BLEND);
        // Alpha has its own factors, so the result is source + destination * (1 - source).
        // triangles() writes an alpha of 255, with which the source colour simply replaces what
        // was there.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glDisable(GL_BLEND);
    }
    glEnable(GL_DITHER);

    glUseProgram(m_program.id());
    Lights lights;
    gather(scene, retained::RigidTransform{}, lights);
    const auto count = static_cast<GLsizei>(lights.toward.size());
    glUniform1i(location(m_program, "u_lighting"), settings.lighting ? 1 : 0);
    glUniform3fv(location(m_program, "u_ambient"), 1, glm::value_ptr(lights.ambient));
    glUniform1i(location(m_program, "u_lightCount"), count);
    // With no directional light the vectors are empty, and taking element 0 would be undefined.
    if (count > 0) {
        glUniform3fv(location(m_program, "u_towardLight[0]"), count,
                     glm::value_ptr(lights.toward[0]));
        glUniform3fv(location(m_program, "u_lightColour[0]"), count,
                     glm::value_ptr(lights.colour[0]));
    }
    // Expresses the camera relative to the scene frame, to match the identity at which drawTree()
    // starts. With no rotations, a scene at (5, 0, 0) and a camera at (5, 0, -10) give (0, 0,
    // -10), and the inverse below puts the scene's origin 10 units in front of the camera.
    const retained::RigidTransform cameraInScene = scene.world().inverse() * camera.world();
    const glm::mat4 viewProjection = settings.projection * cameraInScene.inverse().matrix();
    glBindVertexArray(m_vertexArray.id());
    // The vertex array does not restore the GL_ARRAY_BUFFER binding, and drawTree() uploads
    // through it.
    glBindBuffer(GL_ARRAY_BUFFER, m_buffer.id());
    drawTree(scene, retained::RigidTransform{}, viewProjection);
    glBindVertexArray(0);
}
