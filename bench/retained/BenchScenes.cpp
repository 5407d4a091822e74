/*
 * Puts the same faces into two scenes, one drawn by the retained-mode layer and one by plain
 * OpenGL, each with its own EGL context and back surface from a shared base. The base constructor
 * runs first, so the scene constructors can describe that surface and attach their renderer to it.
 * frame() draws one picture and picture() then hands out the surface's pixels. frame() does not
 * make its context current, so a caller holding several scenes calls makeCurrent() before it.
 * Setup failures throw, while a failed frame returns false.
 */
#include "BenchScenes.h"

#include "Root.h"

#include <cmath>
#include <retained/SurfaceDescription.h>
#include <stdexcept>

namespace {

// Any status but D3DRM_OK throws, so a constructor stops at the first call that fails.
void check(HRESULT status, const char *what)
{
    if (status != D3DRM_OK)
        throw std::runtime_error(what);
}

} // namespace

OwnContext::OwnContext()
{
    m_context = offscreen::Context::create(nullptr);
    if (!m_context)
        throw std::runtime_error("no EGL context");
    m_surface = offscreen::BackSurface::create(*m_context, kWidth, kHeight, true, nullptr);
    if (!m_surface)
        throw std::runtime_error("no back surface");
}

// What lives in the context goes while it is current.
OwnContext::~OwnContext()
{
    m_context->makeCurrent();
    m_surface.reset();
}

void OwnContext::makeCurrent()
{
    m_context->makeCurrent();
}

std::vector<std::uint32_t> OwnContext::picture() const
{
    // Widened before multiplying, so the count 529 * 377 = 199433 is computed as std::size_t.
    return offscreen::toArgb(m_surface->pixels(), static_cast<std::size_t>(kWidth) * kHeight,
                             m_surface->layout());
}

LayerScene::LayerScene(const std::vector<Polygon> &faces, bool firstFrame)
{
    m_root = retained::createRoot();
    if (!m_root)
        throw std::runtime_error("no root");
    const D3DRMSURFACE description = describeSurface(*m_surface);
    check(m_root->CreateDeviceFromSurface(&description, m_device.put()), "CreateDeviceFromSurface");
    // Neither frame is moved after it is made, so camera and light both sit at the scene's origin
    // and point along +z.
    RefPtr<IDirect3DRMFrame> camera, lightFrame;
    check(m_root->CreateFrame(nullptr, m_scene.put()), "CreateFrame");
    check(m_root->CreateFrame(m_scene.get(), camera.put()), "CreateFrame");
    check(m_root->CreateFrame(m_scene.get(), lightFrame.put()), "CreateFrame");
    check(m_root->CreateViewport(m_device.get(), camera.get(), 0, 0, kWidth, kHeight,
                                 m_viewport.put()),
          "CreateViewport");
    RefPtr<IDirect3DRMLight> ambient, directional;
    check(m_root->CreateLightRGB(D3DRMLIGHT_AMBIENT, 0.2f, 0.2f, 0.2f, ambient.put()), "light");
    check(m_root->CreateLightRGB(D3DRMLIGHT_DIRECTIONAL, 0.6f, 0.6f, 0.6f, directional.put()),
          "light");
    check(m_scene->AddLight(ambient.get()), "AddLight");
    check(lightFrame->AddLight(directional.get()), "AddLight");
    RefPtr<IDirect3DRMMeshBuilder> mesh;
    check(m_root->CreateMeshBuilder(mesh.put()), "CreateMeshBuilder");
    for (const Polygon &f : faces) {
        RefPtr<IDirect3DRMFace> face;
        check(mesh->CreateFace(face.put()), "CreateFace");
        for (const D3DVECTOR &v : f)
            check(face->AddVertex(v.x, v.y, v.z), "AddVertex");
    }
    check(m_scene->AddVisual(mesh.get()), "AddVisual");
    if (firstFrame && !frame())
        throw std::runtime_error("the first frame failed");
}

// The 3D objects go while their context is current.
LayerScene::~LayerScene()
{
    // This body runs before the base destructor, so the context and surface still exist while the
    // objects built on them are released.
    m_context->makeCurrent();
    m_viewport.reset();
    m_scene.reset();
    m_device.reset();
    m_root.reset();
}

bool LayerScene::frame()
{
    // All three calls run before the results are combined, so a failed Clear() does not skip
    // Render() or Update().
    const HRESULT cleared = m_viewport->Clear();
    const HRESULT rendered = m_viewport->Render(m_scene.get());
    const HRESULT updated = m_device->Update();
    return cleared == D3DRM_OK && rendered == D3DRM_OK && updated == D3DRM_OK;
}

ReferenceScene::ReferenceScene(const std::vector<Polygon> &faces)
{
    // Camera at the origin looking along +z, as the layer's scene has it.
    const ReferenceRenderer::Matrix viewProjection =
        ReferenceRenderer::viewProjection(kWidth, kHeight, 0.0f, true);
    const D3DRMSURFACE description = describeSurface(*m_surface);
    // Borrowed, not owned: every frame() reads back into this memory.
    m_pixels = description.pixels;
    // Read back the way the layer reads: the way the driver reads fastest.
    m_renderer = std::make_unique<ReferenceRenderer>(description.framebuffer, kWidth, kHeight,
                                                     referenceTriangles(faces), viewProjection,
                                                     description.layout);
    frame();
}

ReferenceScene::~ReferenceScene()
{
    m_context->makeCurrent();
    m_renderer.reset();
}

bool ReferenceScene::frame()
{
    m_renderer->frame(m_pixels);
    // OpenGL keeps an error until it is fetched, so this also reports one left by an earlier call
    // in the context.
    return glGetError() == GL_NO_ERROR;
}
