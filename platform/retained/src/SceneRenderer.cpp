#include "SceneRenderer.h"

#include <cstddef>
#include <new>
#include <offscreen/GlError.h>

namespace retained {

SceneRenderer::~SceneRenderer()
{
    reset();
}

void SceneRenderer::reset()
{
    m_meshes.clear();
    for (LightingProgram &program : m_programs)
        program.reset();
    m_sampler.reset();
    m_failed = false;
}

void SceneRenderer::abandon()
{
    for (auto &entry : m_meshes) {
        entry.second.vertices.release();
        entry.second.indices.release();
        entry.second.vertexArray.release();
    }
    m_meshes.clear();
    for (LightingProgram &program : m_programs)
        program.release();
    m_sampler.release();
    m_failed = false;
}

bool SceneRenderer::prepare()
{
    if (m_sampler)
        return true;
    if (m_failed)
        return false;
    for (std::size_t i = 0; i < m_programs.size(); ++i) {
        if (!m_programs[i].build(i == 0 ? 1 : kMaxLights)) {
            for (LightingProgram &program : m_programs)
                program.reset();
            m_failed = true;
            return false;
        }
    }
    m_sampler = offscreen::GlSampler::create();
    return true;
}

const LightingProgram &SceneRenderer::program(int lights) const
{
    return m_programs[lights <= m_programs[0].slots() ? 0 : 1];
}

bool SceneRenderer::warmUp(const RenderSettings &settings)
{
    if (!prepare())
        return false;
    offscreen::clearGlErrors();
    // One front-facing triangle over the whole viewport, in clip space.
    IndexedTriangles cover;
    GpuMesh gpu;
    try {
        auto corner = [](float x, float y) {
            return GpuVertex{{x, y, 0.0f}, {0.0f, 0.0f, -1.0f}, {255, 255, 255, 255}};
        };
        cover.addTriangle(corner(-1.0f, -1.0f), corner(3.0f, -1.0f), corner(-1.0f, 3.0f));
    } catch (const std::bad_alloc &) {
        return false;
    }
    upload(gpu, cover);
    const std::array<glm::vec3, kMaxLights> none{};
    for (bool blending : {false, true}) {
        RenderSettings state = settings;
        state.blending = blending;
        applyState(state);
        glBindVertexArray(gpu.vertexArray.id());
        for (const LightingProgram &each : m_programs) {
            each.use();
            each.setLights(glm::vec3(0.0f), none.data(), none.data());
            each.setTransform(glm::mat4(1.0f), glm::mat3(1.0f));
            glDrawElements(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_INT, nullptr);
        }
    }
    glBindVertexArray(0);
    return glGetError() == GL_NO_ERROR;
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

void SceneRenderer::upload(GpuMesh &gpu, const IndexedTriangles &triangles)
{
    if (!gpu.vertexArray) {
        gpu.vertices = offscreen::GlBuffer::create();
        gpu.indices = offscreen::GlBuffer::create();
        gpu.vertexArray = offscreen::GlVertexArray::create();
        glBindVertexArray(gpu.vertexArray.id());
        glBindBuffer(GL_ARRAY_BUFFER, gpu.vertices.id());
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
        // The element buffer binding is part of the vertex array's state.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indices.id());
    }
    const std::vector<GpuVertex> &vertices = triangles.vertices();
    const std::vector<std::uint32_t> &indices = triangles.indices();
    glBindVertexArray(gpu.vertexArray.id());
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vertices.id());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(GpuVertex)),
                 vertices.data(), GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    gpu.indexCount = static_cast<GLsizei>(indices.size());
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
        m_staging.clear();
        m_staging.shrink();
        m_failed = true;
        return nullptr;
    }
    upload(*gpu, m_staging);
    gpu->lifetime = mesh.lifetime();
    gpu->version = mesh.version();
    m_staging.clear();
    m_staging.shrink();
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

void SceneRenderer::drawTree(const LightingProgram &program, const Frame &frame,
                             const RigidTransform &toScene, const glm::mat4 &viewProjection)
{
    if (!frame.visuals().empty()) {
        program.setTransform(viewProjection * toScene.matrix(), toScene.rotation);
        for (const RefPtr<MeshBuilder> &mesh : frame.visuals()) {
            const GpuMesh *gpu = upToDate(*mesh);
            if (gpu == nullptr || gpu->indexCount == 0)
                continue;
            glBindVertexArray(gpu->vertexArray.id());
            glDrawElements(GL_TRIANGLES, gpu->indexCount, GL_UNSIGNED_INT, nullptr);
        }
    }
    for (const RefPtr<Frame> &child : frame.children())
        drawTree(program, *child, toScene * child->local(), viewProjection);
}

void SceneRenderer::applyState(const RenderSettings &settings)
{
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
}

bool SceneRenderer::render(const RenderSettings &settings, const Frame &scene, const Frame &camera)
{
    if (!prepare())
        return false;
    offscreen::clearGlErrors();
    m_failed = false;
    applyState(settings);

    // Everything is placed relative to the scene frame, wherever it stands.
    const RigidTransform sceneWorld = scene.world();
    const RigidTransform cameraInScene = sceneWorld.inverse() * camera.world();
    const glm::mat4 viewProjection = settings.projection * cameraInScene.inverse().matrix();

    // The slots past the lights found stay zero. Unlit is ambient one alone.
    Lights lights;
    if (settings.lighting)
        gatherLights(scene, RigidTransform{}, lights);
    else
        lights.ambient = glm::vec3(1.0f);
    const LightingProgram &chosen = program(lights.count);
    chosen.use();
    chosen.setLights(lights.ambient, lights.toward.data(), lights.colour.data());

    drawTree(chosen, scene, RigidTransform{}, viewProjection);
    glBindVertexArray(0);
    dropGoneMeshes();
    return !m_failed && glGetError() == GL_NO_ERROR;
}

} // namespace retained
