#pragma once

#include "Frame.h"
#include "IndexedTriangles.h"
#include "LightingProgram.h"
#include "MeshBuilder.h"
#include "MeshCache.h"
#include "RigidTransform.h"

#include <array>
#include <glm/mat4x4.hpp>
#include <memory>
#include <offscreen/GlObject.h>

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
    bool redBlueSwapped = false; // the target holds red and blue swapped

    glm::mat4 projection{1.0f}; // already turned upside down, see Viewport
};

// The OpenGL side of a device: its shader programs, sampler, and the GPU
// copies of the meshes it has drawn (MeshCache). Every GL object belongs to
// the context current when it was made.
class SceneRenderer
{
public:
    SceneRenderer() = default;
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer &) = delete;
    SceneRenderer &operator=(const SceneRenderer &) = delete;

    // Makes the one-light program if it is not there yet; false if the driver
    // refuses.
    bool prepare();
    // Draws once with every program made, as opaque faces are drawn, into
    // settings' target, so the driver compiles all it compiles on first use now
    // rather than in the first render. Leaves the drawing there: clear it after.
    bool warmUp(const RenderSettings &settings);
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
    static constexpr int kMaxLights = LightingProgram::kMaxLights;
    struct Lights
    {
        glm::vec3 ambient{0.0f};
        int count = 0;
        std::array<glm::vec3, kMaxLights> toward{};
        std::array<glm::vec3, kMaxLights> colour{};
    };

    // The drawing state every render sets, whatever the last one left, with
    // blending on or off as blend says. The last mesh's vertex array stays
    // bound: binding none after each picture would make the driver set up
    // its vertex fetch anew in the next.
    void applyState(const RenderSettings &settings, bool blend);
    // The program with room for this many directional lights, made now if it
    // was not; null when the driver refuses it.
    const LightingProgram *program(int lights);
    void gatherLights(const Frame &frame, const RigidTransform &toScene, Lights &lights) const;
    void drawTree(const LightingProgram &program, const Frame &frame, const RigidTransform &toScene,
                  const glm::mat4 &viewProjection, bool blending);
    // Blends only where a mesh has translucent vertices: blending an opaque
    // fragment leaves it as drawn, and without it the rasterizer need not read
    // the pixels a mesh covers.
    void blendFor(const GpuMesh &mesh, bool blending);

    // One light slot, as the viewer lights its box, and kMaxLights slots, made
    // only for a scene that first needs it. Not one for every count: each
    // program costs a software rasterizer about a tenth of a second to compile
    // on a cold shader cache (some milliseconds on a warm one), and memory,
    // while unused slots add only a little work per vertex.
    std::array<LightingProgram, 2> m_programs;
    offscreen::GlSampler m_sampler;
    MeshCache m_meshes;
    bool m_failed = false;
    // Whether GL_BLEND is on, in the render under way.
    bool m_blendOn = false;
};

} // namespace retained
