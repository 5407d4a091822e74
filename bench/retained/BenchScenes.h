#pragma once

#include "Faces.h"
#include "ReferenceRenderer.h"

#include <cstdint>
#include <memory>
#include <offscreen/BackSurface.h>
#include <offscreen/Context.h>
#include <retained/D3DRM.h>
#include <retained/RefPtr.h>
#include <vector>

// The view's size.
inline constexpr int kWidth = 529;
inline constexpr int kHeight = 377;

// An EGL context of its own with a back surface of the view's size.
class OwnContext
{
public:
    // Throws when the context or surface cannot be made.
    OwnContext();
    void makeCurrent();
    // The surface's picture, as words 0xAARRGGBB.
    std::vector<std::uint32_t> picture() const;

protected:
    ~OwnContext();
    std::unique_ptr<offscreen::Context> m_context;
    std::unique_ptr<offscreen::BackSurface> m_surface;
};

// White faces lit as the viewer lights its box (ambient 0.2, directional 0.6
// along +z), seen from the origin along +z. frame() is clear, draw,
// read-back.
class LayerScene : public OwnContext
{
public:
    // Throws when any object cannot be made. Draws the first frame (which
    // uploads the mesh) when firstFrame says so.
    explicit LayerScene(const std::vector<Polygon> &faces, bool firstFrame = true);
    ~LayerScene();
    // False when a call of the layer failed.
    bool frame();

private:
    RefPtr<IDirect3DRM> m_root;
    RefPtr<IDirect3DRMDevice2> m_device;
    RefPtr<IDirect3DRMFrame> m_scene;
    RefPtr<IDirect3DRMViewport> m_viewport;
};

// The same picture drawn by the plain OpenGL reference.
class ReferenceScene : public OwnContext
{
public:
    explicit ReferenceScene(const std::vector<Polygon> &faces);
    ~ReferenceScene();
    // False when the driver reported an error.
    bool frame();

private:
    std::unique_ptr<ReferenceRenderer> m_renderer;
    std::uint32_t *m_pixels = nullptr;
};
