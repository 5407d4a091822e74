#include "BenchScenes.h"

#include "Root.h"

#include <cmath>
#include <retained/SurfaceDescription.h>
#include <stdexcept>

std::vector<Polygon> boxFaces()
{
    auto at = [](float x, float y, float z) { return D3DVECTOR{x, y, z + 15.0f}; };
    return {{at(-2, -2, -1), at(-2, 2, -1), at(2, 2, -1), at(2, -2, -1)},
            {at(2, -2, 3), at(2, 2, 3), at(-2, 2, 3), at(-2, -2, 3)},
            {at(-2, -2, -1), at(-2, -2, 3), at(-2, 2, 3), at(-2, 2, -1)},
            {at(2, -2, -1), at(2, 2, -1), at(2, 2, 3), at(2, -2, 3)},
            {at(-2, -2, -1), at(2, -2, -1), at(2, -2, 3), at(-2, -2, 3)},
            {at(-2, 2, -1), at(-2, 2, 3), at(2, 2, 3), at(2, 2, -1)}};
}

std::vector<Polygon> gridFaces(int count)
{
    const int cells = static_cast<int>(std::ceil(std::sqrt(count / 2.0)));
    const float size = 8.0f / static_cast<float>(cells);
    std::vector<Polygon> faces;
    faces.reserve(static_cast<std::size_t>(count));
    for (int i = 0; static_cast<int>(faces.size()) < count; ++i) {
        const float x = -4.0f + static_cast<float>(i % cells) * size;
        const float y = -4.0f + static_cast<float>((i / cells) % cells) * size;
        faces.push_back({{x, y, 10}, {x, y + size, 10}, {x + size, y + size, 10}});
        if (static_cast<int>(faces.size()) < count)
            faces.push_back({{x, y, 10}, {x + size, y + size, 10}, {x + size, y, 10}});
    }
    return faces;
}

namespace {

void check(HRESULT status, const char *what)
{
    if (status != D3DRM_OK)
        throw std::runtime_error(what);
}

// Each face a fan from its first vertex with the normal (v2 - v1) x (v3 - v1).
std::vector<ReferenceRenderer::Vertex> triangles(const std::vector<Polygon> &faces)
{
    std::vector<ReferenceRenderer::Vertex> out;
    for (const Polygon &f : faces) {
        const double ax = f[1].x - f[0].x, ay = f[1].y - f[0].y, az = f[1].z - f[0].z;
        const double bx = f[2].x - f[0].x, by = f[2].y - f[0].y, bz = f[2].z - f[0].z;
        const double n[3] = {ay * bz - az * by, az * bx - ax * bz, ax * by - ay * bx};
        const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        const float normal[3] = {static_cast<float>(n[0] / length),
                                 static_cast<float>(n[1] / length),
                                 static_cast<float>(n[2] / length)};
        for (std::size_t i = 1; i + 1 < f.size(); ++i)
            for (const D3DVECTOR &v : {f[0], f[i], f[i + 1]})
                out.push_back(
                    {{v.x, v.y, v.z}, {normal[0], normal[1], normal[2]}, {255, 255, 255, 255}});
    }
    return out;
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
    m_context->makeCurrent();
    m_viewport.reset();
    m_scene.reset();
    m_device.reset();
    m_root.reset();
}

bool LayerScene::frame()
{
    const HRESULT cleared = m_viewport->Clear();
    const HRESULT rendered = m_viewport->Render(m_scene.get());
    const HRESULT updated = m_device->Update();
    return cleared == D3DRM_OK && rendered == D3DRM_OK && updated == D3DRM_OK;
}

ReferenceScene::ReferenceScene(const std::vector<Polygon> &faces)
{
    // Camera at the origin looking along +z; field 0.5 on the 377 rows,
    // upside down so the rows come back top first.
    const float sx = 1.0f / (0.5f * kWidth / kHeight), sy = -1.0f / 0.5f;
    const float front = 1.0f, back = 5000.0f;
    const float depth = back - front;
    // Column-major, as OpenGL takes it; w = z.
    float viewProjection[16] = {};
    viewProjection[0] = sx;
    viewProjection[5] = sy;
    viewProjection[10] = (back + front) / depth;
    viewProjection[11] = 1.0f;
    viewProjection[14] = -2.0f * back * front / depth;
    const D3DRMSURFACE description = describeSurface(*m_surface);
    m_pixels = description.pixels;
    // Read back the way the layer reads: the way the driver reads fastest.
    m_renderer =
        std::make_unique<ReferenceRenderer>(description.framebuffer, kWidth, kHeight,
                                            triangles(faces), viewProjection, description.layout);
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
    return glGetError() == GL_NO_ERROR;
}
