/*
 * Sets up a scene on an offscreen back surface through the Direct3D Retained Mode interfaces and
 * reads drawn pixels back as colours. SetUp builds context, surface, root, device, frames and
 * viewport in that order, because later ones are made from earlier ones. Tests hang lights and
 * faces on frames under m_scene, call render, then compare what at returns. As at reads m_surface
 * directly, it shows whatever the last render left there.
 */
#include "DrawFixture.h"

#include "Root.h"

#include <cstdio>
#include <cstdlib>
#include <retained/SurfaceDescription.h>

void PrintTo(const Rgb &c, std::ostream *os)
{
    *os << "rgb(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// Takes 0xAARRGGBB and drops the alpha: 0xff336699 gives (51, 102, 153).
Rgb rgb(std::uint32_t pixel)
{
    return Rgb{static_cast<int>((pixel >> 16) & 0xff), static_cast<int>((pixel >> 8) & 0xff),
               static_cast<int>(pixel & 0xff)};
}

bool near(const Rgb &a, const Rgb &b)
{
    return std::abs(a.r - b.r) <= 1 && std::abs(a.g - b.g) <= 1 && std::abs(a.b - b.b) <= 1;
}

void DrawFixture::SetUp()
{
    // A failed ASSERT here makes GoogleTest skip the test body but still run TearDown, with only
    // some members filled.
    offscreen::Failure failure = offscreen::Failure::None;
    m_context = offscreen::Context::create(&failure);
    ASSERT_TRUE(m_context) << "EGL context failed at step " << static_cast<int>(failure);
    m_surface = offscreen::BackSurface::create(*m_context, kWidth, kHeight, true, &failure);
    ASSERT_TRUE(m_surface);
    m_root = retained::createRoot();
    const D3DRMSURFACE surface = describeSurface(*m_surface);
    ASSERT_EQ(m_root->CreateDeviceFromSurface(&surface, m_device.put()), D3DRM_OK);
    ASSERT_EQ(m_root->CreateFrame(nullptr, m_scene.put()), D3DRM_OK);
    ASSERT_EQ(m_root->CreateFrame(m_scene.get(), m_camera.put()), D3DRM_OK);
    ASSERT_EQ(m_root->CreateViewport(m_device.get(), m_camera.get(), 0, 0, kWidth, kHeight,
                                     m_viewport.put()),
              D3DRM_OK);
    // The projection cases at z 4900 and 5100 lie either side of this back plane.
    ASSERT_EQ(m_viewport->SetBack(5000.0f), D3DRM_OK);
}

void DrawFixture::TearDown()
{
    // The 3D objects first: their GL objects go while the context is current.
    m_viewport.reset();
    m_camera.reset();
    m_scene.reset();
    m_device.reset();
    m_root.reset();
    m_surface.reset();
    m_context.reset();
}

RefPtr<IDirect3DRMFrame> DrawFixture::frameAt(IDirect3DRMFrame *parent, float x, float y, float z)
{
    RefPtr<IDirect3DRMFrame> frame;
    // ASSERT can't be used in a function that returns a value, so a failure is recorded and the
    // code goes on.
    EXPECT_EQ(m_root->CreateFrame(parent, frame.put()), D3DRM_OK);
    EXPECT_EQ(frame->SetPosition(m_scene.get(), x, y, z), D3DRM_OK);
    return frame;
}

RefPtr<IDirect3DRMMeshBuilder>
DrawFixture::addFace(IDirect3DRMFrame *frame, const std::vector<D3DVECTOR> &vertices, Rgb colour)
{
    RefPtr<IDirect3DRMMeshBuilder> mesh;
    EXPECT_EQ(m_root->CreateMeshBuilder(mesh.put()), D3DRM_OK);
    RefPtr<IDirect3DRMFace> face;
    EXPECT_EQ(mesh->CreateFace(face.put()), D3DRM_OK);
    // Results are left unchecked here, so tests can pass degenerate faces, even an empty vertex
    // list.
    for (const D3DVECTOR &v : vertices)
        face->AddVertex(v.x, v.y, v.z);
    face->SetColorRGB(static_cast<float>(colour.r) / 255.0f, static_cast<float>(colour.g) / 255.0f,
                      static_cast<float>(colour.b) / 255.0f);
    EXPECT_EQ(frame->AddVisual(mesh.get()), D3DRM_OK);
    return mesh;
}

void DrawFixture::addAmbient(float level)
{
    RefPtr<IDirect3DRMLight> light;
    ASSERT_EQ(m_root->CreateLightRGB(D3DRMLIGHT_AMBIENT, level, level, level, light.put()),
              D3DRM_OK);
    ASSERT_EQ(m_scene->AddLight(light.get()), D3DRM_OK);
}

void DrawFixture::addDirectional(float level, D3DVECTOR direction)
{
    RefPtr<IDirect3DRMFrame> frame;
    ASSERT_EQ(m_root->CreateFrame(m_scene.get(), frame.put()), D3DRM_OK);
    // The up vector must not be parallel to the direction. A light along (0, 1, 0) gets up (0, 0,
    // 1); one along (0, 0, 1) gets (0, 1, 0).
    const bool alongY = direction.x == 0 && direction.z == 0;
    frame->SetOrientation(m_scene.get(), direction.x, direction.y, direction.z, 0,
                          alongY ? 0.0f : 1.0f, alongY ? 1.0f : 0.0f);
    RefPtr<IDirect3DRMLight> light;
    ASSERT_EQ(m_root->CreateLightRGB(D3DRMLIGHT_DIRECTIONAL, level, level, level, light.put()),
              D3DRM_OK);
    ASSERT_EQ(frame->AddLight(light.get()), D3DRM_OK);
}

void DrawFixture::addViewerScene()
{
    // A white face met head on gets 0.2 + 0.6 = 0.8, or 204; one turned away keeps 0.2, or 51.
    addAmbient(0.2f);
    addDirectional(0.6f, {0, 0, 1});
    RefPtr<IDirect3DRMFrame> box = frameAt(m_scene.get(), 0, 0, 15);
    box->SetOrientation(m_scene.get(), 0, 0, 1, 0, 1, 0);
    // Retained Mode applies this spin on Move or Tick; render calls neither, so the box stays
    // square to the axes.
    box->SetRotation(m_scene.get(), 0.5f, 1.0f, -0.75f, 0.5f);
    RefPtr<IDirect3DRMMeshBuilder> mesh;
    m_root->CreateMeshBuilder(mesh.put());
    // Corners A (-2, -2, -1), B (2, -2, -1), C (2, -2, 3), top at y = 2.
    const std::vector<std::vector<D3DVECTOR>> faces = {
        {{-2, -2, -1}, {-2, 2, -1}, {2, 2, -1}, {2, -2, -1}},
        {{2, -2, 3}, {2, 2, 3}, {-2, 2, 3}, {-2, -2, 3}},
        {{-2, -2, -1}, {-2, -2, 3}, {-2, 2, 3}, {-2, 2, -1}},
        {{2, -2, -1}, {2, 2, -1}, {2, 2, 3}, {2, -2, 3}},
        {{-2, -2, -1}, {2, -2, -1}, {2, -2, 3}, {-2, -2, 3}},
        {{-2, 2, -1}, {-2, 2, 3}, {2, 2, 3}, {2, 2, -1}}};
    // Each face runs clockwise seen from outside, so culling keeps the outer sides. With the frame
    // at z 15, the front lies at z 14 and the back at 18.
    for (const auto &vertices : faces) {
        RefPtr<IDirect3DRMFace> face;
        mesh->CreateFace(face.put());
        for (const D3DVECTOR &v : vertices)
            face->AddVertex(v.x, v.y, v.z);
    }
    box->AddVisual(mesh.get());
}

void DrawFixture::render()
{
    // A failed step ends only this function; the calling test still goes on to its pixel checks.
    ASSERT_EQ(m_viewport->Clear(), D3DRM_OK);
    ASSERT_EQ(m_viewport->Render(m_scene.get()), D3DRM_OK);
    ASSERT_EQ(m_device->Update(), D3DRM_OK);
}

Rgb DrawFixture::at(int x, int y) const
{
    // Needs x in 0 to 528 and y in 0 to 376, row 0 at the top: (264, 188) is index 188 * 529 + 264
    // = 99716.
    const std::uint32_t pixel =
        offscreen::toArgb(m_surface->pixels()[y * kWidth + x], m_surface->layout());
    EXPECT_EQ(pixel >> 24, 0xffu) << "alpha at " << x << "," << y;
    return rgb(pixel);
}
