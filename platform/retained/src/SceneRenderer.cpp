/*
 * Draws a tree of frames and meshes through OpenGL. render() sets the drawing state, places the
 * camera relative to the scene frame, walks the tree for its lights when lighting is on, picks a
 * shader program by their number, and walks the tree again to draw. render() and warmUp() both
 * start with prepare(). The blend flag mirrors GL's own state for blendFor(), and the failure flag
 * carries a mesh that could not be drawn out to render()'s result.
 */
#include "SceneRenderer.h"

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
    // Lets prepare() try the build again, which it refuses after a failed attempt.
    m_failed = false;
}

// GL object names are plain numbers that another context may use for its own objects, so deleting
// them once their context is gone could destroy something unrelated.
void SceneRenderer::abandon()
{
    m_meshes.abandon();
    for (LightingProgram &program : m_programs)
        program.release();
    m_sampler.release();
    m_failed = false;
}

bool SceneRenderer::prepare()
{
    // The sampler is made last, so having one means the one-light program is built. Testing it
    // before the failure flag keeps a mesh that failed in one render from stopping the next.
    if (m_sampler)
        return true;
    if (m_failed)
        return false;
    if (!m_programs[0].build(1)) {
        m_failed = true;
        return false;
    }
    m_sampler = offscreen::GlSampler::create();
    return true;
}

const LightingProgram *SceneRenderer::program(int lights)
{
    // No light and one light both fit the first program; gatherLights() stops counting at
    // kMaxLights, so the second has room for the rest.
    if (lights <= m_programs[0].slots())
        return &m_programs[0];
    // Made when a scene first has more lights than one: the viewer's never has.
    if (!m_programs[1] && !m_programs[1].build(kMaxLights))
        return nullptr;
    return &m_programs[1];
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
        // The long edge lies on x + y = 2, through the viewport's corner (1, 1), so the whole
        // square is covered. The corners run counter-clockwise, which applyState() makes the
        // front.
        cover.addTriangle(corner(-1.0f, -1.0f), corner(3.0f, -1.0f), corner(-1.0f, 3.0f));
    } catch (const std::bad_alloc &) {
        return false;
    }
    gpu.upload(cover);
    const std::array<glm::vec3, kMaxLights> none{};
    // Without blending, as opaque faces are drawn (blendFor).
    applyState(settings, false);
    glBindVertexArray(gpu.vertexArray.id());
    for (const LightingProgram &each : m_programs) {
        if (!each)
            continue;
        each.use();
        each.setLights(glm::vec3(0.0f), none.data(), none.data());
        each.setTransform(glm::mat4(1.0f), glm::mat3(1.0f));
        each.setRedBlueSwapped(settings.redBlueSwapped);
        glDrawElements(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_INT, nullptr);
    }
    glBindVertexArray(0);
    return glGetError() == GL_NO_ERROR;
}

// A frame's own lights come before its children's, so past kMaxLights directional lights the first
// ones met are kept and later ones ignored. Ambient lights have no limit, as they add up to one
// colour. In an unrotated frame the z axis is (0, 0, 1), so (0, 0, -1) is stored.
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

// Calls GL only when the state has to change. The record it compares with is right only after
// applyState() has set it together with GL.
void SceneRenderer::blendFor(const GpuMesh &mesh, bool blending)
{
    const bool on = blending && !mesh.opaque;
    if (on == m_blendOn)
        return;
    if (on)
        glEnable(GL_BLEND);
    else
        glDisable(GL_BLEND);
    m_blendOn = on;
}

void SceneRenderer::drawTree(const LightingProgram &program, const Frame &frame,
                             const RigidTransform &toScene, const glm::mat4 &viewProjection,
                             bool blending)
{
    if (!frame.visuals().empty()) {
        program.setTransform(viewProjection * toScene.matrix(), toScene.rotation);
        for (const RefPtr<MeshBuilder> &mesh : frame.visuals()) {
            const GpuMesh *gpu = m_meshes.upToDate(*mesh);
            if (gpu == nullptr) {
                // The other meshes are still drawn; render() returns false at the end.
                m_failed = true;
                continue;
            }
            if (gpu->indexCount == 0)
                continue;
            blendFor(*gpu, blending);
            glBindVertexArray(gpu->vertexArray.id());
            glDrawElements(GL_TRIANGLES, gpu->indexCount, GL_UNSIGNED_INT, nullptr);
        }
    }
    // The parent's transform stands on the left, so a child's points go through its local
    // transform first.
    for (const RefPtr<Frame> &child : frame.children())
        drawTree(program, *child, toScene * child->local(), viewProjection, blending);
}

void SceneRenderer::applyState(const RenderSettings &settings, bool blend)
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
    // Alpha has its own source factor so that an opaque pixel stays opaque under a translucent
    // face: 0.5 over 1 gives 0.5 + 0.5 * 1 = 1, where GL_SRC_ALPHA would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    if (blend)
        glEnable(GL_BLEND);
    else
        glDisable(GL_BLEND);
    m_blendOn = blend;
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
    // Cleared only after prepare() has read it: a failed build stays on record, a failed mesh
    // counts for one render.
    m_failed = false;
    applyState(settings, settings.blending);

    // Everything is placed relative to the scene frame, wherever it stands.
    const RigidTransform sceneWorld = scene.world();
    // With no rotations, a scene at x = 10 and a camera at x = 12 put the camera at x = 2.
    const RigidTransform cameraInScene = sceneWorld.inverse() * camera.world();
    const glm::mat4 viewProjection = settings.projection * cameraInScene.inverse().matrix();

    // The slots past the lights found stay zero. Unlit is ambient one alone.
    Lights lights;
    if (settings.lighting)
        gatherLights(scene, RigidTransform{}, lights);
    else
        lights.ambient = glm::vec3(1.0f);
    const LightingProgram *chosen = program(lights.count);
    if (chosen == nullptr)
        return false;
    chosen->use();
    chosen->setLights(lights.ambient, lights.toward.data(), lights.colour.data());
    chosen->setRedBlueSwapped(settings.redBlueSwapped);

    drawTree(*chosen, scene, RigidTransform{}, viewProjection, settings.blending);
    m_meshes.dropGone();
    return !m_failed && glGetError() == GL_NO_ERROR;
}

} // namespace retained
