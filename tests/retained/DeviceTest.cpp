/*
 * Drives a device and its viewports through their public interface and checks the result in three
 * places: the values the getters return, the OpenGL state a render leaves behind, and the pixels
 * in the surface's memory. DrawFixture supplies the context, surface, root, device, viewport,
 * scene and camera, which the tests alter in place. A picture is made by clearing, rendering and
 * then updating the device, after which the memory can be read. The checks that query OpenGL
 * directly need the fixture's context to be current.
 */
#include "Device.h"

#include "DrawFixture.h"
#include "Root.h"

#include <EGL/egl.h>
#include <algorithm>
#include <cstdint>
#include <retained/SurfaceDescription.h>
#include <string>
#include <vector>

namespace {

TEST_F(DrawFixture, DeviceAndViewportStartWithTheDisplayComponentsSettings)
{
    EXPECT_EQ(m_device->GetQuality(), D3DRMRENDER_GOURAUD);
    EXPECT_EQ(m_device->GetTextureQuality(), D3DRMTEXTURE_NEAREST);
    EXPECT_TRUE(m_device->GetDither());
    EXPECT_EQ(m_device->GetRenderMode(), 0u);
    EXPECT_EQ(m_device->GetWidth(), kWidth);
    EXPECT_EQ(m_device->GetHeight(), kHeight);
    // The expected name and hardware flag come from the running context's own renderer string, so
    // the test holds on a software driver and on a graphics card alike.
    const std::string driver = m_device->GetDriverName();
    EXPECT_EQ(driver, m_context->renderer());
    EXPECT_EQ(m_device->IsHardware(), !retained::isSoftwareRenderer(driver));

    EXPECT_EQ(m_viewport->GetBack(), 5000.0f);
    EXPECT_EQ(m_viewport->GetFront(), 1.0f);
    EXPECT_EQ(m_viewport->GetField(), 0.5f);
    EXPECT_EQ(m_viewport->GetProjection(), D3DRMPROJECT_PERSPECTIVE);
    RefPtr<IDirect3DRMFrame> camera;
    ASSERT_EQ(m_viewport->GetCamera(camera.put()), D3DRM_OK);
    EXPECT_EQ(camera.get(), m_camera.get());
}

// Asks the sampler object on texture unit 0, not the texture, for its filter. GL_SAMPLER_BINDING
// answers for the active unit, so unit 0 is made active first and stays so. With no sampler bound
// the second query fails and the result stays 0, which is neither GL_NEAREST nor GL_LINEAR.
GLint boundSamplerFilter()
{
    GLint sampler = 0;
    glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_SAMPLER_BINDING, &sampler);
    GLint filter = 0;
    glGetSamplerParameteriv(static_cast<GLuint>(sampler), GL_TEXTURE_MIN_FILTER, &filter);
    return filter;
}

// Reads the state after a render, since that is when the device's settings must have reached
// OpenGL.
TEST_F(DrawFixture, TextureQualityAndRenderModeReachTheDrawingState)
{
    render();
    EXPECT_EQ(boundSamplerFilter(), GL_NEAREST);
    EXPECT_EQ(glIsEnabled(GL_BLEND), GL_FALSE);
    EXPECT_EQ(glIsEnabled(GL_DITHER), GL_TRUE);

    EXPECT_EQ(m_device->SetTextureQuality(D3DRMTEXTURE_LINEAR), D3DRM_OK);
    EXPECT_EQ(m_device->SetRenderMode(D3DRMRENDERMODE_BLENDEDTRANSPARENCY), D3DRM_OK);
    EXPECT_EQ(m_device->GetTextureQuality(), D3DRMTEXTURE_LINEAR);
    EXPECT_EQ(m_device->GetRenderMode(), D3DRMRENDERMODE_BLENDEDTRANSPARENCY);
    // No face is added here, so GL_BLEND shows the render mode alone; with an opaque face in the
    // scene the next test expects it off in the same mode.
    render();
    EXPECT_EQ(boundSamplerFilter(), GL_LINEAR);
    EXPECT_EQ(glIsEnabled(GL_BLEND), GL_TRUE);

    // A refused value must leave the earlier setting in place, not fall back to a default.
    EXPECT_EQ(m_device->SetTextureQuality(7), D3DRMERR_BADVALUE);
    EXPECT_EQ(m_device->GetTextureQuality(), D3DRMTEXTURE_LINEAR);
}

// The face spans -1 to 1 at depth 10, across the middle of the view where pixel (264, 188) lies.
// Its colour is compared with the one drawn before the mode changed, so no lighting sum has to be
// repeated here.
TEST_F(DrawFixture, OpaqueFacesLookTheSameWithBlending)
{
    addAmbient(0.2f);
    addDirectional(0.6f, {0, 0, 1});
    addFace(m_scene.get(), {{-1, -1, 10}, {-1, 1, 10}, {1, 1, 10}, {1, -1, 10}}, {255, 128, 0});
    render();
    const Rgb plain = at(264, 188);
    m_device->SetRenderMode(D3DRMRENDERMODE_BLENDEDTRANSPARENCY);
    render();
    EXPECT_EQ(at(264, 188), plain);
    // Blending them would change nothing, so the rasterizer is spared it.
    EXPECT_EQ(glIsEnabled(GL_BLEND), GL_FALSE);
}

// Each surface description starts afresh from the good one and has one field spoilt, so a refusal
// can be put down to that field.
TEST_F(DrawFixture, BadSurfacesAndRectanglesAreRefused)
{
    RefPtr<IDirect3DRMDevice2> device;
    EXPECT_EQ(m_root->CreateDeviceFromSurface(nullptr, device.put()), D3DRMERR_BADVALUE);
    D3DRMSURFACE surface = describeSurface(*m_surface);
    surface.width = 0;
    EXPECT_EQ(m_root->CreateDeviceFromSurface(&surface, device.put()), D3DRMERR_BADVALUE);
    surface = describeSurface(*m_surface);
    surface.pixels = nullptr;
    EXPECT_EQ(m_root->CreateDeviceFromSurface(&surface, device.put()), D3DRMERR_BADVALUE);
    surface = describeSurface(*m_surface);
    surface.framebuffer = 4242;
    EXPECT_EQ(m_root->CreateDeviceFromSurface(&surface, device.put()), D3DRMERR_BADVALUE);
    surface = describeSurface(*m_surface);
    surface.layout = static_cast<offscreen::PixelLayout>(2);
    EXPECT_EQ(m_root->CreateDeviceFromSurface(&surface, device.put()), D3DRMERR_BADVALUE);
    // The description still carries the bad layout: restoring has to check it just as creating
    // does.
    EXPECT_EQ(m_device->RestoreSurface(&surface), D3DRMERR_BADVALUE);
    EXPECT_FALSE(device);

    RefPtr<IDirect3DRMViewport> viewport;
    // One column wider than the device.
    EXPECT_EQ(m_root->CreateViewport(m_device.get(), m_camera.get(), 0, 0, kWidth + 1, kHeight,
                                     viewport.put()),
              D3DRMERR_BADVALUE);
    // In 32 bits 0xffffffff + 2 wraps round to 1, so a check that simply added x and width would
    // find this rectangle inside the device.
    EXPECT_EQ(m_root->CreateViewport(m_device.get(), m_camera.get(), 0xffffffffu, 0, 2, 2,
                                     viewport.put()),
              D3DRMERR_BADVALUE);
    EXPECT_EQ(
        m_root->CreateViewport(m_device.get(), m_camera.get(), 0, 0, 0, kHeight, viewport.put()),
        D3DRMERR_BADVALUE);
    // A missing object gives a different error from a number out of range.
    EXPECT_EQ(m_root->CreateViewport(m_device.get(), nullptr, 0, 0, 1, 1, viewport.put()),
              D3DRMERR_BADOBJECT);

    // The front plane is at 1, so 1.0 shows that the back plane must lie strictly beyond it. NAN
    // needs care because every ordering comparison with it is false, so a test for "back <= front"
    // would let it through.
    for (float back : {0.0f, -5.0f, 1.0f, NAN, INFINITY})
        EXPECT_EQ(m_viewport->SetBack(back), D3DRMERR_BADVALUE) << back;
    EXPECT_EQ(m_viewport->GetBack(), 5000.0f);
    EXPECT_EQ(m_viewport->Render(nullptr), D3DRMERR_BADOBJECT);
}

TEST_F(DrawFixture, WithoutACurrentContextTheDeviceReportsFailureAndRecovers)
{
    // The display has to be fetched while the context is still current; afterwards EGL would
    // return no display.
    EGLDisplay display = eglGetCurrentDisplay();
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    RefPtr<IDirect3DRMDevice2> device;
    const D3DRMSURFACE surface = describeSurface(*m_surface);
    // The description is a good one, so the error must be the device's failure and not a bad
    // value.
    EXPECT_EQ(m_root->CreateDeviceFromSurface(&surface, device.put()), D3DRMERR_DEVICEFAILED);
    EXPECT_EQ(m_viewport->Clear(), D3DRMERR_DEVICEFAILED);
    EXPECT_EQ(m_viewport->Render(m_scene.get()), D3DRMERR_DEVICEFAILED);
    EXPECT_EQ(m_device->Update(), D3DRMERR_DEVICEFAILED);

    // Nothing but the context is put back: the same device and viewport, whose calls have just
    // failed, must draw again.
    ASSERT_TRUE(m_context->makeCurrent());
    addAmbient(1.0f);
    addFace(m_scene.get(), {{-1, -1, 10}, {-1, 1, 10}, {1, 1, 10}, {1, -1, 10}});
    render();
    EXPECT_EQ(at(264, 188), (Rgb{255, 255, 255}));
}

TEST_F(DrawFixture, RestoredSurfaceGetsTheSceneAgain)
{
    addAmbient(1.0f);
    addFace(m_scene.get(), {{-1, -1, 10}, {-1, 1, 10}, {1, 1, 10}, {1, -1, 10}});
    render();

    // A new surface as after a loss; the old one goes first.
    m_surface.reset();
    offscreen::Failure failure = offscreen::Failure::None;
    m_surface = offscreen::BackSurface::create(*m_context, kWidth, kHeight, true, &failure);
    ASSERT_TRUE(m_surface);
    // Described anew, because the replacement surface has its own memory and framebuffer.
    const D3DRMSURFACE surface = describeSurface(*m_surface);
    ASSERT_EQ(m_device->RestoreSurface(&surface), D3DRM_OK);
    EXPECT_EQ(at(264, 188), (Rgb{0, 0, 0}));
    // In the same context the mesh's GPU copy (and the programs) stay.
    EXPECT_EQ(dynamic_cast<retained::Device &>(*m_device).renderer().cachedMeshes(), 1u);
    // The scene was not touched, so one more render is enough to bring the white face back.
    render();
    EXPECT_EQ(at(264, 188), (Rgb{255, 255, 255}));
    EXPECT_EQ(m_device->RestoreSurface(nullptr), D3DRMERR_BADVALUE);
}

// --- Made or restored, a device has drawn with every shader path once (so
// the first picture costs what a later one does) and left nothing of it.

class BlackAfterTest : public DrawFixture, public ::testing::WithParamInterface<bool>
{
protected:
    // What a device must not leave behind: a white picture and depth buffer
    // at the front plane, and a pattern in the memory.
    void scribble()
    {
        // The pattern 0x12345678 is not opaque black in either layout, so a pixel the device fails
        // to write shows up. The scissor test goes off first because glClear obeys it and would
        // otherwise spare part of the picture. The white clear colour and the clear depth of 0
        // also stay set in the context, so a device that clears without setting its own values is
        // caught too.
        const D3DRMSURFACE surface = describeSurface(*m_surface);
        glBindFramebuffer(GL_FRAMEBUFFER, surface.framebuffer);
        glDisable(GL_SCISSOR_TEST);
        glClearColor(1, 1, 1, 1);
        glClearDepth(0.0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        std::fill(surface.pixels, surface.pixels + kWidth * kHeight, 0x12345678u);
    }
};

// Checks the memory, the framebuffer's colour and its depth separately, as any one could be
// cleared while another keeps the scribble.
TEST_P(BlackAfterTest, TheSurfaceIsBlackUntilTheFirstRender)
{
    const bool restored = GetParam();
    scribble();
    const D3DRMSURFACE surface = describeSurface(*m_surface);
    RefPtr<IDirect3DRMDevice2> device;
    if (restored) {
        ASSERT_EQ(m_device->RestoreSurface(&surface), D3DRM_OK);
    } else {
        ASSERT_EQ(m_root->CreateDeviceFromSurface(&surface, device.put()), D3DRM_OK);
    }

    // Compared as ARGB, so the check is the same whichever layout the surface has; alpha must be
    // 255 as well.
    EXPECT_TRUE(std::all_of(
        m_surface->pixels(), m_surface->pixels() + kWidth * kHeight,
        [&](std::uint32_t p) { return offscreen::toArgb(p, surface.layout) == 0xff000000u; }));
    std::vector<std::uint8_t> colour(static_cast<std::size_t>(kWidth) * kHeight * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, surface.framebuffer);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, colour.data());
    // An ASSERT, so that a wrong picture reports its first bad pixel and not every one.
    for (std::size_t i = 0; i < colour.size(); i += 4)
        ASSERT_EQ((std::vector<int>{colour[i], colour[i + 1], colour[i + 2], colour[i + 3]}),
                  (std::vector<int>{0, 0, 0, 255}))
            << "pixel " << i / 4;
    std::vector<float> depth(static_cast<std::size_t>(kWidth) * kHeight);
    glReadPixels(0, 0, kWidth, kHeight, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
    // Depth 1 is the far plane, where a cleared buffer stands and nothing drawn later is hidden.
    EXPECT_TRUE(std::all_of(depth.begin(), depth.end(), [](float d) { return d == 1.0f; }));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // The first render draws as any later one: a face just inside the back
    // plane shows, so nothing of the warm-up stands in front of it.
    RefPtr<IDirect3DRMViewport> viewport = m_viewport;
    // The fixture's viewport belongs to the fixture's device, so a newly made device needs its
    // own. It starts with its back plane at 5000, which leaves the face at 4900 in view.
    if (!restored) {
        ASSERT_EQ(m_root->CreateViewport(device.get(), m_camera.get(), 0, 0, kWidth, kHeight,
                                         viewport.put()),
                  D3DRM_OK);
    }
    addAmbient(1.0f);
    addFace(m_scene.get(),
            {{-500, -500, 4900}, {-500, 500, 4900}, {500, 500, 4900}, {500, -500, 4900}});
    IDirect3DRMDevice2 *drawing = restored ? m_device.get() : device.get();
    ASSERT_EQ(viewport->Clear(), D3DRM_OK);
    ASSERT_EQ(viewport->Render(m_scene.get()), D3DRM_OK);
    ASSERT_EQ(drawing->Update(), D3DRM_OK);
    EXPECT_EQ(at(264, 188), (Rgb{255, 255, 255})); // 500 units at 4900: 38 pixels round
    // 164 columns and 88 rows from the middle pixel, far outside the face.
    EXPECT_EQ(at(100, 100), (Rgb{0, 0, 0}));
}

INSTANTIATE_TEST_SUITE_P(Cases, BlackAfterTest, ::testing::Values(false, true),
                         [](const auto &row) { return row.param ? "Restored" : "Made"; });

// The layout a surface reads back in changes what lies in its memory, never
// the colours, and neither does a colour buffer that holds red and blue
// swapped: the viewer's box from a few cameras, read each way by devices of
// their own on the same framebuffer, gives the same picture.
TEST_F(DrawFixture, EitherPixelLayoutReadsTheSameColours)
{
    using offscreen::PixelLayout;
    addViewerScene();
    // Coloured, beside the grey box: a swap of red and blue would show.
    addFace(m_scene.get(), {{-6, -2, 16}, {-6, 2, 16}, {-3, 2, 16}, {-3, -2, 16}}, {255, 128, 0});
    const std::size_t count = static_cast<std::size_t>(kWidth) * kHeight;
    // One way of reading the shared framebuffer: a device and viewport of its own, and the memory
    // that device writes to.
    struct Reader
    {
        PixelLayout layout;
        std::vector<std::uint32_t> memory;
        RefPtr<IDirect3DRMDevice2> device;
        RefPtr<IDirect3DRMViewport> viewport;
    };
    std::vector<Reader> readers;
    for (const auto &[layout, swapped] :
         {std::pair{PixelLayout::Argb32, false}, std::pair{PixelLayout::Rgba8888, false},
          std::pair{PixelLayout::Argb32, true}, std::pair{PixelLayout::Rgba8888, true}}) {
        Reader reader{layout, std::vector<std::uint32_t>(count), {}, {}};
        D3DRMSURFACE surface = describeSurface(*m_surface);
        // The device keeps writing to this address after the reader moves into the list. Moving a
        // vector hands over its buffer, so the address stays good; copying the reader would leave
        // the device with the wrong memory.
        surface.pixels = reader.memory.data();
        surface.layout = layout;
        // The framebuffer itself is the same for all four readers. Drawing and reading back must
        // agree about the swap: made at one end only, it would turn the orange 255, 128, 0 into 0,
        // 128, 255.
        surface.redBlueSwapped = swapped;
        ASSERT_EQ(m_root->CreateDeviceFromSurface(&surface, reader.device.put()), D3DRM_OK);
        ASSERT_EQ(m_root->CreateViewport(reader.device.get(), m_camera.get(), 0, 0, kWidth, kHeight,
                                         reader.viewport.put()),
                  D3DRM_OK);
        ASSERT_EQ(reader.viewport->SetBack(5000.0f), D3DRM_OK);
        readers.push_back(std::move(reader));
    }
    // Position, direction and up vector. The last camera looks straight along z from the origin,
    // towards the orange face, and the check after the loop relies on its picture.
    const D3DVECTOR cameras[][3] = {{{2, 7, 0}, {0, -0.3f, 1}, {0, 1, 0}},
                                    {{-3, 1, 4}, {0.2f, 0, 1}, {0.3f, 1, 0}},
                                    {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}}};
    for (const auto &[position, direction, up] : cameras) {
        m_camera->SetPosition(m_scene.get(), position.x, position.y, position.z);
        m_camera->SetOrientation(m_scene.get(), direction.x, direction.y, direction.z, up.x, up.y,
                                 up.z);
        std::vector<std::vector<std::uint32_t>> pictures;
        // The readers share one framebuffer, so each must finish its update, which fills its own
        // memory, before the next one clears.
        for (Reader &reader : readers) {
            ASSERT_EQ(reader.viewport->Clear(), D3DRM_OK);
            ASSERT_EQ(reader.viewport->Render(m_scene.get()), D3DRM_OK);
            ASSERT_EQ(reader.device->Update(), D3DRM_OK);
            pictures.push_back(offscreen::toArgb(reader.memory.data(), count, reader.layout));
        }
        // Four black pictures would also be equal, so the first must have enough pixels that are
        // not black, alpha aside.
        const auto lit = std::count_if(pictures[0].begin(), pictures[0].end(),
                                       [](std::uint32_t p) { return (p & 0xffffffu) != 0; });
        EXPECT_GT(lit, 1000) << "the box is in the picture";
        for (std::size_t i = 1; i < readers.size(); ++i) {
            // Finds the first pixel that differs. The message dereferences both positions, which
            // is sound because it is built only when the check fails and neither is then at the
            // end.
            const auto differing =
                std::mismatch(pictures[0].begin(), pictures[0].end(), pictures[i].begin());
            EXPECT_TRUE(differing.first == pictures[0].end())
                << "from " << position.x << ", " << position.y << ", " << position.z << ": reader "
                << i << " reads pixel " << differing.first - pictures[0].begin() << " as "
                << std::hex << *differing.second << ", not " << *differing.first;
        }
    }
    const std::vector<std::uint32_t> last =
        offscreen::toArgb(readers[0].memory.data(), count, readers[0].layout);
    // Counts pixels with more red than blue. Grey has equal parts and does not count, so this
    // shows that the pictures held a colour a swap would have changed, and that the readers were
    // not all swapped alike.
    EXPECT_GT(std::count_if(last.begin(), last.end(),
                            [](std::uint32_t p) { return (p >> 16 & 0xff) > (p & 0xff); }),
              1000)
        << "the orange face is in the picture";
}

TEST_F(DrawFixture, MeshesThatGoLeaveTheDevice)
{
    // The count of cached meshes is not in the public interface, so the test reaches through to
    // the implementation; the cast throws if the device is of another class.
    auto &renderer = dynamic_cast<retained::Device &>(*m_device).renderer();
    addAmbient(1.0f);
    RefPtr<IDirect3DRMFrame> holder = frameAt(m_scene.get(), 0, 0, 0);
    addFace(holder.get(), {{-1, -1, 10}, {-1, 1, 10}, {1, 1, 10}, {1, -1, 10}});
    addFace(m_scene.get(), {{2, -1, 10}, {2, 1, 10}, {3, 1, 10}, {3, -1, 10}});
    render();
    EXPECT_EQ(renderer.cachedMeshes(), 2u);
    // Rendering an unchanged scene must reuse the two cached meshes, not add them again.
    render();
    EXPECT_EQ(renderer.cachedMeshes(), 2u);

    // A new scene without the old: the old one's meshes are dropped.
    holder.reset();
    // The scene and camera references go as well as the holder's, so the test itself keeps no
    // frame of the old scene alive. The count is read after a render of the new, empty scene.
    m_scene.reset();
    m_camera.reset();
    m_root->CreateFrame(nullptr, m_scene.put());
    render();
    EXPECT_EQ(renderer.cachedMeshes(), 0u);
}

} // namespace
