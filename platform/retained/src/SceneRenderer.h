#pragma once

#include "Frame.h"
#include "MeshBuilder.h"
#include "RigidTransform.h"

#include <array>
#include <glm/mat4x4.hpp>
#include <memory>
#include <offscreen/GlObject.h>
#include <unordered_map>
#include <vector>

namespace retained {

// How one render is drawn: the target, the camera's view and the settings the
// device and viewport hold.
struct RenderSettings
{
    GLuint framebuffer = 0;
    int x = 0, y = 0, width = 0, height = 0; // the viewport, top-left origin
    bool depth = false;
    bool lighting = true;
    bool blending = false;
    bool linearFiltering = false;
    bool dither = true;
    glm::mat4 projection{1.0f}; // already turned upside down, see Viewport
};

// The OpenGL side of a device: its shader program, sampler, and one GPU copy
// of each mesh it has drawn, made again only when the mesh has changed.
// Every GL object belongs to the context current when it was made.
class SceneRenderer
{
public:
    SceneRenderer() = default;
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer &) = delete;
    SceneRenderer &operator=(const SceneRenderer &) = delete;

    // Makes the program if it is not there yet; false if the driver refuses.
    bool prepare();
    // Deletes every GL object now (their context is current).
    void reset();
    // Forgets every GL object without deleting it (their context is gone).
    void abandon();

    // Draws the tree below scene as camera sees it. False when the driver
    // reported an error; what could be drawn is drawn.
    bool render(const RenderSettings &settings, const Frame &scene, const Frame &camera);

    // How many GPU copies of meshes are held.
    std::size_t cachedMeshes() const { return m_meshes.size(); }

private:
    struct GpuMesh
    {
        std::weak_ptr<const int> lifetime;
        std::uint64_t version = 0;
        GLsizei vertexCount = 0;
        offscreen::GlBuffer buffer;
        offscreen::GlVertexArray vertexArray;
    };
    static constexpr int kMaxLights = 8;
    struct Lights
    {
        glm::vec3 ambient{0.0f};
        int count = 0;
        std::array<glm::vec3, kMaxLights> toward{};
        std::array<glm::vec3, kMaxLights> colour{};
    };

    void gatherLights(const Frame &frame, const RigidTransform &toScene, Lights &lights) const;
    void drawTree(const Frame &frame, const RigidTransform &toScene,
                  const glm::mat4 &viewProjection);
    const GpuMesh *upToDate(const MeshBuilder &mesh);
    void dropGoneMeshes();

    offscreen::GlProgram m_program;
    offscreen::GlSampler m_sampler;
    GLint m_mvpLocation = -1;
    GLint m_rotationLocation = -1;
    GLint m_lightingLocation = -1;
    GLint m_ambientLocation = -1;
    GLint m_lightCountLocation = -1;
    GLint m_towardLocation = -1;
    GLint m_lightColourLocation = -1;
    std::unordered_map<const MeshBuilder *, GpuMesh> m_meshes;
    std::vector<GpuVertex> m_staging; // reused for uploads
    bool m_failed = false;
};

} // namespace retained
