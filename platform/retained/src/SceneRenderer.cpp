#include "SceneRenderer.h"

#include <cstddef>
#include <glm/gtc/type_ptr.hpp>
#include <new>

namespace retained {

namespace {

// Lighting per vertex with the face's normal: ambient plus each directional
// light by max(0, N . towardLight), times the face colour, clamped.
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

offscreen::GlShader compile(GLenum type, const char *source)
{
    offscreen::GlShader shader(glCreateShader(type));
    if (!shader)
        return shader;
    glShaderSource(shader.id(), 1, &source, nullptr);
    glCompileShader(shader.id());
    GLint ok = GL_FALSE;
    glGetShaderiv(shader.id(), GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE)
        shader.reset();
    return shader;
}

} // namespace

SceneRenderer::~SceneRenderer()
{
    reset();
}

void SceneRenderer::reset()
{
    m_meshes.clear();
    m_program.reset();
    m_sampler.reset();
    m_failed = false;
}

void SceneRenderer::abandon()
{
    for (auto &entry : m_meshes) {
        entry.second.buffer.release();
        entry.second.vertexArray.release();
    }
    m_meshes.clear();
    m_program.release();
    m_sampler.release();
    m_failed = false;
}

bool SceneRenderer::prepare()
{
    if (m_program)
        return true;
    if (m_failed)
        return false;
    offscreen::GlShader vertex = compile(GL_VERTEX_SHADER, kVertexShader);
    offscreen::GlShader fragment = compile(GL_FRAGMENT_SHADER, kFragmentShader);
    offscreen::GlProgram program = offscreen::GlProgram::create();
    if (!vertex || !fragment || !program) {
        m_failed = true;
        return false;
    }
    glAttachShader(program.id(), vertex.id());
    glAttachShader(program.id(), fragment.id());
    glLinkProgram(program.id());
    GLint ok = GL_FALSE;
    glGetProgramiv(program.id(), GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        m_failed = true;
        return false;
    }
    m_mvpLocation = glGetUniformLocation(program.id(), "u_modelViewProjection");
    m_rotationLocation = glGetUniformLocation(program.id(), "u_modelToScene");
    m_lightingLocation = glGetUniformLocation(program.id(), "u_lighting");
    m_ambientLocation = glGetUniformLocation(program.id(), "u_ambient");
    m_lightCountLocation = glGetUniformLocation(program.id(), "u_lightCount");
    m_towardLocation = glGetUniformLocation(program.id(), "u_towardLight[0]");
    m_lightColourLocation = glGetUniformLocation(program.id(), "u_lightColour[0]");
    m_program = std::move(program);
    m_sampler = offscreen::GlSampler::create();
    return true;
}

void SceneRenderer::gatherLights(const Frame &frame, const RigidTransform &toScene,
                                 Lights &lights) const
{
    for (const RefPtr<Light> &light : frame.lights()) {
        if (light->GetType() == D3DRMLIGHT_AMBIENT) {
            lights.ambient += light->colour();
        } else if (light->GetType() == D3DRMLIGHT_DIRECTIONAL && lights.count < kMaxLights) {
            // It shines along the frame's z axis; the shader wants the way back.
            lights.toward[static_cast<std::size_t>(lights.count)] = -toScene.rotation[2];
            lights.colour[static_cast<std::size_t>(lights.count)] = light->colour();
            ++lights.count;
        }
    }
    for (const RefPtr<Frame> &child : frame.children())
        gatherLights(*child, toScene * child->local(), lights);
}

const SceneRenderer::GpuMesh *SceneRenderer::upToDate(const MeshBuilder &mesh)
{
    auto found = m_meshes.find(&mesh);
    if (found != m_meshes.end()) {
        GpuMesh &gpu = found->second;
        // Same address but another mesh: the old one has gone.
        const bool same = gpu.lifetime.lock() == mesh.lifetime();
        if (same && gpu.version == mesh.version())
            return &gpu;
        if (!same)
            m_meshes.erase(found);
    }

    GpuMesh *gpu = nullptr;
    try {
        m_staging.clear();
        mesh.appendTriangles(m_staging);
        gpu = &m_meshes[&mesh];
    } catch (const std::bad_alloc &) {
        m_failed = true;
        return nullptr;
    }
    if (!gpu->buffer) {
        gpu->buffer = offscreen::GlBuffer::create();
        gpu->vertexArray = offscreen::GlVertexArray::create();
        glBindVertexArray(gpu->vertexArray.id());
        glBindBuffer(GL_ARRAY_BUFFER, gpu->buffer.id());
        const auto stride = static_cast<GLsizei>(sizeof(GpuVertex));
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void *>(offsetof(GpuVertex, position)));
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void *>(offsetof(GpuVertex, normal)));
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              reinterpret_cast<const void *>(offsetof(GpuVertex, colour)));
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
        glEnableVertexAttribArray(2);
    }
    glBindBuffer(GL_ARRAY_BUFFER, gpu->buffer.id());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_staging.size() * sizeof(GpuVertex)),
                 m_staging.data(), GL_STATIC_DRAW);
    gpu->lifetime = mesh.lifetime();
    gpu->version = mesh.version();
    gpu->vertexCount = static_cast<GLsizei>(m_staging.size());
    // Big meshes would otherwise keep their staging memory for good.
    if (m_staging.capacity() > (std::size_t{1} << 16))
        std::vector<GpuVertex>().swap(m_staging);
    return gpu;
}

void SceneRenderer::dropGoneMeshes()
{
    for (auto it = m_meshes.begin(); it != m_meshes.end();) {
        if (it->second.lifetime.expired())
            it = m_meshes.erase(it);
        else
            ++it;
    }
}

void SceneRenderer::drawTree(const Frame &frame, const RigidTransform &toScene,
                             const glm::mat4 &viewProjection)
{
    if (!frame.visuals().empty()) {
        const glm::mat4 mvp = viewProjection * toScene.matrix();
        glUniformMatrix4fv(m_mvpLocation, 1, GL_FALSE, glm::value_ptr(mvp));
        glUniformMatrix3fv(m_rotationLocation, 1, GL_FALSE, glm::value_ptr(toScene.rotation));
        for (const RefPtr<MeshBuilder> &mesh : frame.visuals()) {
            const GpuMesh *gpu = upToDate(*mesh);
            if (gpu == nullptr || gpu->vertexCount == 0)
                continue;
            glBindVertexArray(gpu->vertexArray.id());
            glDrawArrays(GL_TRIANGLES, 0, gpu->vertexCount);
        }
    }
    for (const RefPtr<Frame> &child : frame.children())
        drawTree(*child, toScene * child->local(), viewProjection);
}

bool SceneRenderer::render(const RenderSettings &settings, const Frame &scene, const Frame &camera)
{
    if (!prepare())
        return false;
    while (glGetError() != GL_NO_ERROR) {
    }
    m_failed = false;

    glBindFramebuffer(GL_FRAMEBUFFER, settings.framebuffer);
    glViewport(settings.x, settings.y, settings.width, settings.height);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    if (settings.depth) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glDepthMask(GL_TRUE);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    // Clockwise faces are fronts; the upside-down projection mirrors the
    // winding on the framebuffer, so GL sees them counter-clockwise.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    if (settings.blending) {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glDisable(GL_BLEND);
    }
    if (settings.dither)
        glEnable(GL_DITHER);
    else
        glDisable(GL_DITHER);
    const GLint filter = settings.linearFiltering ? GL_LINEAR : GL_NEAREST;
    glSamplerParameteri(m_sampler.id(), GL_TEXTURE_MIN_FILTER, filter);
    glSamplerParameteri(m_sampler.id(), GL_TEXTURE_MAG_FILTER, filter);
    glBindSampler(0, m_sampler.id());

    glUseProgram(m_program.id());
    // Everything is placed relative to the scene frame, wherever it stands.
    const RigidTransform sceneWorld = scene.world();
    const RigidTransform cameraInScene = sceneWorld.inverse() * camera.world();
    const glm::mat4 viewProjection = settings.projection * cameraInScene.inverse().matrix();

    Lights lights;
    gatherLights(scene, RigidTransform{}, lights);
    glUniform1i(m_lightingLocation, settings.lighting ? 1 : 0);
    glUniform3fv(m_ambientLocation, 1, glm::value_ptr(lights.ambient));
    glUniform1i(m_lightCountLocation, lights.count);
    if (lights.count > 0) {
        glUniform3fv(m_towardLocation, lights.count, glm::value_ptr(lights.toward[0]));
        glUniform3fv(m_lightColourLocation, lights.count, glm::value_ptr(lights.colour[0]));
    }

    drawTree(scene, RigidTransform{}, viewProjection);
    glBindVertexArray(0);
    dropGoneMeshes();
    return !m_failed && glGetError() == GL_NO_ERROR;
}

} // namespace retained
