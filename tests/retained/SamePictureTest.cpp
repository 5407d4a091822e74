// The layer's pictures, pixel for pixel, against the plain way of drawing
// them that the layer started with (PlainRenderer): shared vertices and
// lighting programs of fixed light counts must not change a single pixel.
#include "Device.h"
#include "DrawFixture.h"
#include "PlainRenderer.h"
#include "Viewport.h"

#include <CaseName.h>
#include <cmath>
#include <cstdint>
#include <glm/geometric.hpp>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

using rows::PrintTo;

// Measured in pixels and handed unchanged to CreateViewport and to the settings of both renderers,
// so the two pictures cover the same area.
struct Rectangle
{
    int x, y, width, height;
};

// Both ways of drawing use the one framebuffer in turn: the layer's picture is drawn and copied
// out first, then PlainRenderer clears the framebuffer and draws the same frames. A test builds
// its scene and then calls expectSamePicture.
class SamePictureFixture : public DrawFixture
{
protected:
    // What the framebuffer holds, read here rather than through the device
    // so the comparison does not hang on the device's read-back format.
    std::vector<std::uint32_t> framebuffer() const
    {
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kWidth) * kHeight);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, m_surface->framebuffer());
        // Rows of four-byte pixels need no padding at this alignment. A leftover alignment of 8
        // with an odd width would pad the rows and write past the end of the vector.
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    // Draws through the layer, then the plain way, and compares. A picture
    // without a lit pixel would compare nothing, so it fails too.
    void expectSamePicture(bool lighting, bool blending, std::optional<Rectangle> part = {})
    {
        // Set in both cases, because one test calls this twice on the same device and the mode of
        // the earlier call must not linger.
        m_device->SetRenderMode(blending ? D3DRMRENDERMODE_BLENDEDTRANSPARENCY : 0);
        RefPtr<IDirect3DRMViewport> viewport = m_viewport;
        Rectangle r = part.value_or(Rectangle{0, 0, kWidth, kHeight});
        // Only the local pointer is replaced; m_viewport keeps the fixture's own viewport.
        if (part) {
            ASSERT_EQ(m_root->CreateViewport(m_device.get(), m_camera.get(), r.x, r.y, r.width,
                                             r.height, viewport.put()),
                      D3DRM_OK);
        }
        // The concrete classes are needed to reach projection, settings and renderer. A reference
        // cast to the wrong class throws, which fails the test.
        auto &ours = dynamic_cast<retained::Viewport &>(*viewport);
        auto &device = dynamic_cast<retained::Device &>(*m_device);
        auto &scene = dynamic_cast<retained::Frame &>(*m_scene);
        auto &camera = dynamic_cast<retained::Frame &>(*m_camera);
        ASSERT_EQ(viewport->Clear(), D3DRM_OK);
        if (lighting) {
            ASSERT_EQ(viewport->Render(m_scene.get()), D3DRM_OK);
        } else {
            // Nothing outside the layer turns lighting off; its renderer can.
            retained::RenderSettings settings = device.settings();
            // Whatever is not replaced here stays as the device has it.
            settings.x = r.x;
            settings.y = r.y;
            settings.width = r.width;
            settings.height = r.height;
            settings.lighting = false;
            settings.projection = ours.projection();
            ASSERT_TRUE(device.renderer().render(settings, scene, camera));
        }
        ASSERT_EQ(m_device->Update(), D3DRM_OK);
        // This copy must be taken before the plain drawing, which overwrites the same framebuffer.
        const std::vector<std::uint32_t> layer = framebuffer();

        PlainRenderer plain;
        PlainRenderer::Settings settings;
        settings.framebuffer = m_surface->framebuffer();
        settings.x = r.x;
        settings.y = r.y;
        settings.width = r.width;
        settings.height = r.height;
        settings.depth = m_surface->depthBits() > 0;
        settings.lighting = lighting;
        settings.blending = blending;
        // Both drawings take the layer's projection, so this comparison does not tell whether the
        // projection itself is right.
        settings.projection = ours.projection();
        plain.draw(settings, scene, camera);
        ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        const std::vector<std::uint32_t> expected = framebuffer();

        std::size_t differing = 0, lit = 0, first = 0;
        for (std::size_t i = 0; i < layer.size(); ++i) {
            // The count rises only for a differing pixel and is compared before it rises, so first
            // keeps the earliest difference. It stays 0 when there is none.
            if (layer[i] != expected[i] && differing++ == 0)
                first = i;
            // The mask drops the highest byte, which is alpha on a little-endian machine, so
            // opaque black (0xff000000) does not count as lit.
            if ((expected[i] & 0x00ffffffu) != 0)
                ++lit;
        }
        EXPECT_GT(lit, 100u) << "the scene shows nothing to compare";
        // An index of 3 * kWidth + 5 prints as "5,3", with rows counted from the bottom, as
        // glReadPixels returns them.
        EXPECT_EQ(differing, 0u) << "first at " << first % kWidth << "," << first / kWidth << ": "
                                 << std::hex << layer[first] << " instead of " << expected[first];
    }
};

// --- The viewer's box, lit as the viewer lights it, from many cameras.

struct CameraCase
{
    std::string name;
    // All three are relative to the scene frame. Direction and up go to SetOrientation as they
    // stand, without being normalised first.
    D3DVECTOR position, direction, up;
};

class BoxFromCameraTest : public SamePictureFixture,
                          public ::testing::WithParamInterface<CameraCase>
{
};

TEST_P(BoxFromCameraTest, LooksAsItAlwaysDid)
{
    addViewerScene();
    const CameraCase &c = GetParam();
    m_camera->SetPosition(m_scene.get(), c.position.x, c.position.y, c.position.z);
    m_camera->SetOrientation(m_scene.get(), c.direction.x, c.direction.y, c.direction.z, c.up.x,
                             c.up.y, c.up.z);
    // The blended pass reuses the scene and device of the opaque one, so it also covers a change
    // of render mode between two pictures.
    for (bool blending : {false, true}) {
        SCOPED_TRACE(blending ? "blended" : "opaque");
        expectSamePicture(true, blending);
    }
}

// The first case passes zero vectors for direction and up. In the others both are non-zero, but
// not necessarily of unit length or at right angles.
INSTANTIATE_TEST_SUITE_P(
    Cases, BoxFromCameraTest,
    ::testing::Values(CameraCase{"TheStartPosition", {2, 7, 0}, {0, 0, 0}, {0, 0, 0}},
                      CameraCase{"TheOrigin", {0, 0, 0}, {0, 0, 1}, {0, 1, 0}},
                      CameraCase{"Tilted", {-1.5f, 3.2f, 2}, {0.1f, -0.2f, 1}, {0.3f, 1, 0.1f}},
                      CameraCase{"FromBehind", {0, 0, 30}, {0, 0, -1}, {0, 1, 0}},
                      CameraCase{"FromTheRight", {20, 0, 15}, {-1, 0, 0}, {0, 1, 0}},
                      CameraCase{"FromAbove", {0, 25, 15}, {0, -1, 0}, {0, 0, 1}},
                      CameraCase{"FromBelowAtACorner", {7, -9, 5}, {-0.7f, 0.9f, 1}, {1, 1, 0}},
                      CameraCase{"CloseToAnEdge", {3, 2, 10}, {-0.3f, -0.2f, 1}, {0, 1, 0}},
                      CameraCase{
                          "JustBeforeTheFrontFace", {-0.1f, -0.1f, 12.9f}, {0, 0, 1}, {0, 1, 0}},
                      CameraCase{"FarAway", {0, 0, -100}, {0, 0, 1}, {0, 1, 0}}),
    CaseName());

// --- Thousands of faces in turned, nested frames, under many lights.

struct SceneCase
{
    std::string name;
    // Also feeds the random seed, so cases with the same count get the same scene: TwoLights,
    // Unlit and ChangedAfterTheFirstRender differ only in how it is drawn or changed.
    int directionalLights;
    bool lighting = true;
    bool blending = false;
    bool changedAfterFirstRender = false;
    // Empty means the whole surface.
    std::optional<Rectangle> part = {};
};

class ManyFacesTest : public SamePictureFixture, public ::testing::WithParamInterface<SceneCase>
{
protected:
    void SetUp() override
    {
        SamePictureFixture::SetUp();
        // A fixed seed makes a failing case repeatable. The distributions may still give other
        // numbers with another standard library.
        std::mt19937 random(20240611u + static_cast<unsigned>(GetParam().directionalLights));
        std::uniform_real_distribution<float> signed01(-1, 1), unit01(0, 1);
        // Each call advances the generator. C++ leaves the evaluation order of arguments open, so
        // which number becomes x or y can vary between compilers; both drawings share the one
        // scene, so the comparison does not depend on it.
        auto some = [&] { return signed01(random); };
        // Two ambient lights, so the drawing has to add them up: 0.05 to 0.15 from this one and
        // 0.04 from the next.
        addAmbient(0.05f + 0.1f * unit01(random));
        addAmbient(0.04f);
        for (int i = 0; i < GetParam().directionalLights; ++i) {
            RefPtr<IDirect3DRMFrame> outer, inner;
            m_root->CreateFrame(m_scene.get(), outer.put());
            outer->SetOrientation(m_scene.get(), some(), some(), some(), some(), some(), some());
            m_root->CreateFrame(outer.get(), inner.put());
            // The light hangs two turned frames deep, so its direction is right only if both
            // rotations are combined.
            inner->SetOrientation(outer.get(), some(), some(), some(), some(), some(), some());
            RefPtr<IDirect3DRMLight> light;
            // A channel stays at or below 0.4 per light, yet eight lights can add up to 3.2, so
            // sums beyond full brightness occur too.
            m_root->CreateLightRGB(D3DRMLIGHT_DIRECTIONAL, 0.4f * unit01(random),
                                   0.4f * unit01(random), 0.4f * unit01(random), light.put());
            inner->AddLight(light.get());
        }
        for (int m = 0; m < 3; ++m) {
            RefPtr<IDirect3DRMFrame> outer =
                frameAt(m_scene.get(), 4 * some(), 4 * some(), 14 + 4 * some());
            outer->SetOrientation(m_scene.get(), some(), some(), some(), some(), some(), some());
            RefPtr<IDirect3DRMFrame> inner;
            m_root->CreateFrame(outer.get(), inner.put());
            inner->SetOrientation(outer.get(), some(), some(), some(), some(), some(), some());
            RefPtr<IDirect3DRMMeshBuilder> mesh;
            m_root->CreateMeshBuilder(mesh.put());
            // Polygons of three to six corners, each of its own colour.
            for (int i = 0; i < 800; ++i) {
                RefPtr<IDirect3DRMFace> face;
                mesh->CreateFace(face.put());
                // The cast cuts off the fraction: 0.1 gives 3 + 0 corners, 0.9 gives 3 + 3.
                const int corners = 3 + static_cast<int>(unit01(random) * 4);
                const glm::vec3 centre(3 * some(), 3 * some(), 3 * some());
                // The two vectors span the plane of the face. They are neither unit nor
                // perpendicular, so the corners lie on a stretched ellipse, which still keeps the
                // polygon flat and convex, up to rounding.
                const glm::vec3 a(some(), some(), some()), b(some(), some(), some());
                const float radius = 0.2f + 0.5f * unit01(random);
                for (int k = 0; k < corners; ++k) {
                    // Equal steps around the ellipse: four corners sit at 0, -90, -180 and -270
                    // degrees. As a and b are random, faces end up turned either way.
                    const float t = -6.2831853f * static_cast<float>(k) / corners;
                    const glm::vec3 p = centre + radius * (a * std::cos(t) + b * std::sin(t));
                    face->AddVertex(p.x, p.y, p.z);
                }
                face->SetColorRGB(unit01(random), unit01(random), unit01(random));
            }
            // A flat sheet of one colour: its faces share their corners.
            for (int cell = 0; cell < 64; ++cell) {
                // An 8 by 8 grid from -2 to 2: cell 10 is column 2, row 1, so x = -1 and y = -1.5.
                // Steps of 0.5 are exact in a float, so neighbouring cells compute identical
                // corners.
                const float x = -2 + 0.5f * static_cast<float>(cell % 8);
                const float y = -2 + 0.5f * static_cast<float>(cell / 8);
                // The cell is split along its diagonal into two triangles of the same winding, so
                // their normals agree.
                for (const std::vector<D3DVECTOR> &corners :
                     {std::vector<D3DVECTOR>{{x, y, 0}, {x, y + 0.5f, 0}, {x + 0.5f, y + 0.5f, 0}},
                      std::vector<D3DVECTOR>{
                          {x, y, 0}, {x + 0.5f, y + 0.5f, 0}, {x + 0.5f, y, 0}}}) {
                    RefPtr<IDirect3DRMFace> face;
                    mesh->CreateFace(face.put());
                    for (const D3DVECTOR &v : corners)
                        face->AddVertex(v.x, v.y, v.z);
                    face->SetColorRGB(0.9f, 0.5f, 0.25f);
                }
            }
            inner->AddVisual(mesh.get());
            if (m == 2) // one mesh seen through two frames
                outer->AddVisual(mesh.get());
            m_meshes.push_back(mesh);
        }
    }

    // Kept so that a test can still change a mesh after the scene is built.
    std::vector<RefPtr<IDirect3DRMMeshBuilder>> m_meshes;
};

TEST_P(ManyFacesTest, LooksAsItAlwaysDid)
{
    const SceneCase &c = GetParam();
    // The first render lets the layer draw the mesh in its old state. If it kept anything from
    // that picture without noticing the added face, the new triangle would be missing from its
    // second one.
    if (c.changedAfterFirstRender) {
        render();
        RefPtr<IDirect3DRMFace> face;
        m_meshes[0]->CreateFace(face.put());
        for (const D3DVECTOR &v : std::vector<D3DVECTOR>{{-5, -5, 3}, {-5, 5, 3}, {5, 0, 3}})
            face->AddVertex(v.x, v.y, v.z);
        face->SetColorRGB(0.3f, 0.6f, 0.9f);
    }
    expectSamePicture(c.lighting, c.blending, c.part);
}

// The part starts at unequal offsets, 37 and 51, and is not square, so swapped axes or a rectangle
// measured from the wrong edge would show.
INSTANTIATE_TEST_SUITE_P(
    Cases, ManyFacesTest,
    ::testing::Values(SceneCase{"AmbientOnly", 0}, SceneCase{"OneLight", 1},
                      SceneCase{"TwoLights", 2}, SceneCase{"EightLights", 8},
                      SceneCase{"BeyondEightLightsTheRestAreLeftOut", 11},
                      SceneCase{"Blended", 3, true, true}, SceneCase{"Unlit", 2, false},
                      SceneCase{"ChangedAfterTheFirstRender", 2, true, false, true},
                      SceneCase{"OnPartOfTheSurface", 1, true, false, false,
                                Rectangle{37, 51, 300, 200}}),
    CaseName());

// Colours of odd bytes lit to exactly half land halfway between two bytes:
// where any rounding on the way differs, these pixels show it.
TEST_F(SamePictureFixture, HalfwayColoursRoundAsTheyAlwaysDid)
{
    addAmbient(0.5f);
    RefPtr<IDirect3DRMFrame> sheet = frameAt(m_scene.get(), 0, 0, 12);
    // Turned away, so the depth and with it the perspective varies over it.
    sheet->SetOrientation(m_scene.get(), 0.5f, 0.3f, 1, 0, 1, 0);
    RefPtr<IDirect3DRMMeshBuilder> mesh;
    m_root->CreateMeshBuilder(mesh.put());
    // 128 faces in 16 columns and 8 rows, one for each odd byte from 1 to 255.
    for (int k = 0; k < 128; ++k) {
        const float x = -4 + 0.5f * static_cast<float>(k % 16);
        const float y = -2 + 0.5f * static_cast<float>(k / 16);
        RefPtr<IDirect3DRMFace> face;
        mesh->CreateFace(face.put());
        for (const D3DVECTOR &v : std::vector<D3DVECTOR>{
                 {x, y, 0}, {x, y + 0.5f, 0}, {x + 0.5f, y + 0.5f, 0}, {x + 0.5f, y, 0}})
            face->AddVertex(v.x, v.y, v.z);
        // For k = 3 this is 7/255, which half light takes to 3.5 bytes; green is 249/255 and lands
        // on 124.5. Green runs downwards while red and blue run upwards.
        const float odd = static_cast<float>(2 * k + 1) / 255.0f;
        face->SetColorRGB(odd, static_cast<float>(255 - 2 * k) / 255.0f, odd);
    }
    sheet->AddVisual(mesh.get());
    expectSamePicture(true, false);
}

// White faces in a turned frame whose normals all lie at sixty degrees to
// the light: ambient 0.2 plus 0.6 * cos 60 is half, so each lands within a
// rounding of the halfway point, on the side its arithmetic puts it.
TEST_F(SamePictureFixture, FacesHalfLitByTheLightRoundAsTheyAlwaysDid)
{
    addAmbient(0.2f);
    addDirectional(0.6f, {0, 0, 1});
    // The frame's axes, orthonormal, worked out here in double.
    const glm::dvec3 z = glm::normalize(glm::dvec3(0.3, -0.4, 1.0));
    // The helper vector only has to be non-parallel to z; the cross product then gives a direction
    // at right angles to it.
    const glm::dvec3 x = glm::normalize(glm::cross(glm::dvec3(0.2, 1.0, 0.1), z));
    // Already of unit length, since z and x are perpendicular unit vectors.
    const glm::dvec3 y = glm::cross(z, x);
    RefPtr<IDirect3DRMFrame> frame = frameAt(m_scene.get(), 0, 0, 0);
    frame->SetOrientation(m_scene.get(), static_cast<float>(z.x), static_cast<float>(z.y),
                          static_cast<float>(z.z), static_cast<float>(y.x), static_cast<float>(y.y),
                          static_cast<float>(y.z));
    // Dot products with the axes undo the frame's rotation. The frame sits at the scene's origin,
    // so there is no offset to subtract, and rounding to float comes last.
    auto inFrame = [&](const glm::dvec3 &scene) {
        return D3DVECTOR{static_cast<float>(glm::dot(scene, x)),
                         static_cast<float>(glm::dot(scene, y)),
                         static_cast<float>(glm::dot(scene, z))};
    };
    RefPtr<IDirect3DRMMeshBuilder> mesh;
    m_root->CreateMeshBuilder(mesh.put());
    const double sin60 = std::sqrt(3.0) / 2.0;
    for (int k = 0; k < 96; ++k) {
        // Turned about the light's axis; towards the camera, away from +z.
        const double phi = 6.283185307179586 * k / 96.0;
        // Unit length, as 0.75 + 0.25 = 1. The light shines along +z, so the cosine towards it is
        // 0.5 for any phi.
        const glm::dvec3 n(sin60 * std::cos(phi), sin60 * std::sin(phi), -0.5);
        const glm::dvec3 t1 = glm::normalize(glm::cross(n, glm::dvec3(0.0, 0.0, 1.0)));
        const glm::dvec3 t2 = glm::cross(t1, n); // t2 x t1 = n: the front
        // Twelve columns and eight rows, one unit apart. A tilted square reaches at most about
        // 0.45 from its centre in x or y, so neighbours do not overlap.
        const glm::dvec3 centre(-4.5 + 1.0 * (k % 12), -3.5 + 1.0 * (k / 12), 12.0);
        RefPtr<IDirect3DRMFace> face;
        mesh->CreateFace(face.put());
        for (const glm::dvec3 &corner :
             {centre - 0.4 * t1 - 0.4 * t2, centre - 0.4 * t1 + 0.4 * t2,
              centre + 0.4 * t1 + 0.4 * t2, centre + 0.4 * t1 - 0.4 * t2}) {
            const D3DVECTOR v = inFrame(corner);
            face->AddVertex(v.x, v.y, v.z);
        }
    }
    frame->AddVisual(mesh.get());
    expectSamePicture(true, false);
}

} // namespace
