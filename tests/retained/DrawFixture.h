#pragma once

#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <offscreen/BackSurface.h>
#include <offscreen/Context.h>
#include <ostream>
#include <retained/D3DRM.h>
#include <retained/RefPtr.h>
#include <vector>

// A pixel's colour components, 0 to 255.
struct Rgb
{
    int r, g, b;
    friend bool operator==(const Rgb &, const Rgb &) = default;
};
void PrintTo(const Rgb &c, std::ostream *os);
Rgb rgb(std::uint32_t pixel);
// Within one step per component: lighting goes through float and dithering.
bool near(const Rgb &a, const Rgb &b);

// The layer's own objects as the display component sets them up: an EGL
// context, a back surface of the view's size, the root, device, viewport,
// and the scene and camera frames (camera at the origin looking along +z).
class DrawFixture : public ::testing::Test
{
protected:
    static constexpr int kWidth = 529;
    static constexpr int kHeight = 377;

    void SetUp() override;
    void TearDown() override;

    // A frame below parent at (x, y, z) relative to the scene.
    RefPtr<IDirect3DRMFrame> frameAt(IDirect3DRMFrame *parent, float x, float y, float z);
    // A mesh with one face of these vertices, as a visual of frame.
    RefPtr<IDirect3DRMMeshBuilder> addFace(IDirect3DRMFrame *frame,
                                           const std::vector<D3DVECTOR> &vertices,
                                           Rgb colour = {255, 255, 255});
    void addAmbient(float level);
    // A directional light on a frame of its own, shining along direction.
    void addDirectional(float level, D3DVECTOR direction);
    // The viewer's scene: its two lights, and its box on a frame at z 15 in
    // the system's face and vertex order.
    void addViewerScene();
    // Clear, Render of the scene, Update: the display component's render.
    void render();
    Rgb at(int x, int y) const;

    std::unique_ptr<offscreen::Context> m_context;
    std::unique_ptr<offscreen::BackSurface> m_surface;
    RefPtr<IDirect3DRM> m_root;
    RefPtr<IDirect3DRMDevice2> m_device;
    RefPtr<IDirect3DRMFrame> m_scene;
    RefPtr<IDirect3DRMFrame> m_camera;
    RefPtr<IDirect3DRMViewport> m_viewport;
};
