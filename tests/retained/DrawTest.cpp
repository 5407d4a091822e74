#include "DrawFixture.h"

#include <CaseName.h>
#include <algorithm>
#include <cmath>
#include <gmock/gmock.h>
#include <ostream>
#include <string>
#include <vector>

namespace {

using rows::PrintTo;

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kWhite{255, 255, 255};
constexpr int kCentreX = 264; // of 529 x 377
constexpr int kCentreY = 188;

struct Pixel
{
    int x, y;
};

// A rectangle facing the camera (its vertices clockwise as seen from -z).
std::vector<D3DVECTOR> facing(float left, float bottom, float right, float top, float z)
{
    return {{left, bottom, z}, {left, top, z}, {right, top, z}, {right, bottom, z}};
}

MATCHER_P(NearColour, expected, "")
{
    return near(arg, expected);
}

// --- Projection: field 0.5 along the shorter side (377 rows), square pixels.

struct ProjectionCase
{
    std::string name;
    float left, bottom, right, top, z;
    std::vector<Pixel> lit;
    std::vector<Pixel> dark;
};

class ProjectionTest : public DrawFixture, public ::testing::WithParamInterface<ProjectionCase>
{
};

TEST_P(ProjectionTest, PointsLandWhereTheFieldPutsThem)
{
    const ProjectionCase &c = GetParam();
    addAmbient(1.0f);
    addFace(m_scene.get(), facing(c.left, c.bottom, c.right, c.top, c.z));
    render();
    for (const Pixel &p : c.lit)
        EXPECT_EQ(at(p.x, p.y), kWhite) << p.x << "," << p.y;
    for (const Pixel &p : c.dark)
        EXPECT_EQ(at(p.x, p.y), kBlack) << p.x << "," << p.y;
}

// At distance 10 the shorter side spans +-5 units; the longer +-5 * 529 / 377.
const float kHalfWidthAt10 = 5.0f * 529.0f / 377.0f;
INSTANTIATE_TEST_SUITE_P(
    Cases, ProjectionTest,
    ::testing::Values(
        ProjectionCase{"OnTheAxisAtTheCentre",
                       -0.1f,
                       -0.1f,
                       0.1f,
                       0.1f,
                       10.0f,
                       {{kCentreX, kCentreY}},
                       {{kCentreX + 6, kCentreY}, {kCentreX, kCentreY - 6}}},
        ProjectionCase{"HalfAtUnitDistanceReachesTheTopEdge",
                       -0.1f,
                       0.0f,
                       0.1f,
                       0.5f,
                       1.0f,
                       {{kCentreX, 0}, {kCentreX, kCentreY - 2}},
                       {{kCentreX, kCentreY + 2}, {kCentreX + 45, 0}}},
        ProjectionCase{
            "JustBeyondTheTopEdgeIsNotSeen", -1.0f, 5.05f, 1.0f, 7.0f, 10.0f, {}, {{kCentreX, 0}}},
        ProjectionCase{"HalfDownReachesTheBottomEdge",
                       -1.0f,
                       -5.0f,
                       1.0f,
                       0.0f,
                       10.0f,
                       {{kCentreX, 376}, {kCentreX, kCentreY + 2}},
                       {{kCentreX, kCentreY - 2}}},
        ProjectionCase{"LongerSideReachesTheRightEdge",
                       0.0f,
                       -1.0f,
                       kHalfWidthAt10,
                       1.0f,
                       10.0f,
                       {{528, kCentreY}, {kCentreX + 2, kCentreY}},
                       {{kCentreX - 2, kCentreY}}},
        ProjectionCase{"JustBeyondTheRightEdgeIsNotSeen",
                       kHalfWidthAt10 + 0.1f,
                       -1.0f,
                       9.0f,
                       1.0f,
                       10.0f,
                       {},
                       {{528, kCentreY}}},
        // y up is the top of the picture; 1.5 units at 10 is 56.5 pixels.
        ProjectionCase{"UpIsTheTopRow",
                       -0.5f,
                       1.0f,
                       0.5f,
                       2.0f,
                       10.0f,
                       {{kCentreX, kCentreY - 56}},
                       {{kCentreX, kCentreY + 56}}},
        ProjectionCase{
            "InsideTheBackPlane", -500, -500, 500, 500, 4900.0f, {{kCentreX, kCentreY}}, {}},
        ProjectionCase{
            "BeyondTheBackPlane", -500, -500, 500, 500, 5100.0f, {}, {{kCentreX, kCentreY}}},
        ProjectionCase{"BeforeTheFrontPlane", -1, -1, 1, 1, 0.9f, {}, {{kCentreX, kCentreY}}}),
    CaseName());

// --- Lighting: ambient + max(0, N . -L) * colour, times the face colour.

struct LightingCase
{
    std::string name;
    float ambient;
    D3DVECTOR lightDirection;
    Rgb faceColour;
    bool faceFrameTurned; // the face is drawn through a frame turned half round
    Rgb expected;
};

class LightingTest : public DrawFixture, public ::testing::WithParamInterface<LightingCase>
{
};

TEST_P(LightingTest, FaceIsLitByItsNormal)
{
    const LightingCase &c = GetParam();
    addAmbient(c.ambient);
    addDirectional(0.6f, c.lightDirection);
    RefPtr<IDirect3DRMFrame> frame = frameAt(m_scene.get(), 0, 0, 10);
    if (c.faceFrameTurned) {
        // Facing -z: a face whose own normal is +z then faces the camera.
        frame->SetOrientation(m_scene.get(), 0, 0, -1, 0, 1, 0);
        addFace(frame.get(), {{1, -1, 0}, {1, 1, 0}, {-1, 1, 0}, {-1, -1, 0}}, c.faceColour);
    } else {
        addFace(frame.get(), facing(-1, -1, 1, 1, 0), c.faceColour);
    }
    render();
    EXPECT_THAT(at(kCentreX, kCentreY), NearColour(c.expected));
}

const float kRoot3 = std::sqrt(3.0f);
INSTANTIATE_TEST_SUITE_P(
    Cases, LightingTest,
    ::testing::Values(
        LightingCase{"HeadOn", 0.2f, {0, 0, 1}, kWhite, false, {204, 204, 204}},
        LightingCase{"AtSixtyDegrees", 0.2f, {0, kRoot3, 1}, kWhite, false, {128, 128, 128}},
        LightingCase{"Grazing", 0.2f, {1, 0, 0}, kWhite, false, {51, 51, 51}},
        LightingCase{"FromBehind", 0.2f, {0, 0, -1}, kWhite, false, {51, 51, 51}},
        LightingCase{"TimesTheFaceColour", 0.2f, {0, 0, 1}, {255, 128, 0}, false, {204, 102, 0}},
        LightingCase{"ClampedToOne", 0.8f, {0, 0, 1}, kWhite, false, kWhite},
        LightingCase{"NormalTurnedWithItsFrame", 0.2f, {0, 0, 1}, kWhite, true, {204, 204, 204}}),
    CaseName());

TEST_F(DrawFixture, LightOnANestedTurnedFrameShinesAlongItsSceneZ)
{
    addAmbient(0.2f);
    // Outer turned to face -z, inner turned half round again: +z in the scene.
    RefPtr<IDirect3DRMFrame> outer = frameAt(m_scene.get(), 5, 5, 5);
    outer->SetOrientation(m_scene.get(), 0, 0, -1, 0, 1, 0);
    RefPtr<IDirect3DRMFrame> inner;
    m_root->CreateFrame(outer.get(), inner.put());
    inner->SetOrientation(outer.get(), 0, 0, -1, 0, 1, 0);
    RefPtr<IDirect3DRMLight> light;
    m_root->CreateLightRGB(D3DRMLIGHT_DIRECTIONAL, 0.6f, 0.6f, 0.6f, light.put());
    inner->AddLight(light.get());
    addFace(m_scene.get(), facing(-1, -1, 1, 1, 10));
    render();
    EXPECT_THAT(at(kCentreX, kCentreY), NearColour(Rgb{204, 204, 204}));
}

TEST_F(DrawFixture, WithoutLightsAFaceIsBlack)
{
    addFace(m_scene.get(), facing(-1, -1, 1, 1, 10));
    render();
    EXPECT_EQ(at(kCentreX, kCentreY), kBlack);
}

// --- Culling: only the side from which the vertices run clockwise is drawn.

struct CullingCase
{
    std::string name;
    bool reversed;     // vertices given the other way round
    bool cameraBehind; // camera at z 20 looking back along -z
    bool drawn;
};

class CullingTest : public DrawFixture, public ::testing::WithParamInterface<CullingCase>
{
};

TEST_P(CullingTest, BackFacesAreNotDrawn)
{
    const CullingCase &c = GetParam();
    addAmbient(1.0f);
    if (c.reversed)
        addFace(m_scene.get(), {{1, -1, 10}, {1, 1, 10}, {-1, 1, 10}, {-1, -1, 10}});
    else
        addFace(m_scene.get(), facing(-1, -1, 1, 1, 10));
    if (c.cameraBehind) {
        m_camera->SetPosition(m_scene.get(), 0, 0, 20);
        m_camera->SetOrientation(m_scene.get(), 0, 0, -1, 0, 1, 0);
    }
    render();
    EXPECT_EQ(at(kCentreX, kCentreY), c.drawn ? kWhite : kBlack);
}

INSTANTIATE_TEST_SUITE_P(Cases, CullingTest,
                         ::testing::Values(CullingCase{"ClockwiseSeen", false, false, true},
                                           CullingCase{"CounterClockwiseSeen", true, false, false},
                                           CullingCase{"SeenFromBehind", false, true, false},
                                           CullingCase{"ReversedFromBehind", true, true, true}),
                         CaseName());

// --- Depth: the nearer face hides the farther, whatever the drawing order.

class DepthTest : public DrawFixture, public ::testing::WithParamInterface<bool>
{
};

TEST_P(DepthTest, NearerFaceWins)
{
    addAmbient(1.0f);
    const bool nearFirst = GetParam();
    auto nearFace = [&] { addFace(m_scene.get(), facing(-1, -1, 1, 1, 10), {255, 0, 0}); };
    auto farFace = [&] { addFace(m_scene.get(), facing(-4, -4, 4, 4, 20), {0, 255, 0}); };
    if (nearFirst) {
        nearFace();
        farFace();
    } else {
        farFace();
        nearFace();
    }
    render();
    EXPECT_EQ(at(kCentreX, kCentreY), (Rgb{255, 0, 0}));
    // 3 units at 20 is 56.5 pixels: outside the near face, inside the far.
    EXPECT_EQ(at(kCentreX + 56, kCentreY), (Rgb{0, 255, 0}));
}

INSTANTIATE_TEST_SUITE_P(Orders, DepthTest, ::testing::Values(true, false),
                         [](const auto &row) { return row.param ? "NearFirst" : "FarFirst"; });

// --- The viewer's scene: a box of six faces in the system's vertex order.

class BoxSceneTest : public DrawFixture
{
protected:
    void SetUp() override
    {
        DrawFixture::SetUp();
        addViewerScene();
    }
};

TEST_F(BoxSceneTest, FromTheOriginTheLitFrontFaceFillsTheCentre)
{
    render();
    // The front face at z 14 spans +-2: 53.9 pixels either side.
    EXPECT_THAT(at(kCentreX, kCentreY), NearColour(Rgb{204, 204, 204}));
    EXPECT_THAT(at(kCentreX + 50, kCentreY - 50), NearColour(Rgb{204, 204, 204}));
    EXPECT_EQ(at(kCentreX + 58, kCentreY), kBlack);
    EXPECT_EQ(at(kCentreX, kCentreY - 58), kBlack);
    EXPECT_EQ(at(0, 0), kBlack);
}

TEST_F(BoxSceneTest, FromTheStartPositionTheTopAndFrontShowAtTheBottom)
{
    m_camera->SetPosition(m_scene.get(), 2, 7, 0);
    m_camera->SetOrientation(m_scene.get(), 0, 0, 0, 0, 0, 0);
    render();
    // Worked by hand: the front face at (0, 1, 14), the top at (0, 2, 16),
    // and above the top's far edge nothing.
    EXPECT_THAT(at(210, 350), NearColour(Rgb{204, 204, 204}));
    EXPECT_THAT(at(217, 306), NearColour(Rgb{51, 51, 51}));
    EXPECT_EQ(at(217, 280), kBlack);
    EXPECT_EQ(at(kCentreX, kCentreY), kBlack);
}

TEST_F(BoxSceneTest, RenderingAgainGivesTheSamePicture)
{
    render();
    const std::vector<std::uint32_t> first(m_surface->pixels(),
                                           m_surface->pixels() + kWidth * kHeight);
    render();
    EXPECT_TRUE(std::equal(first.begin(), first.end(), m_surface->pixels()));
}

// --- Input the system can pass draws or is skipped; the layer goes on.

TEST_F(DrawFixture, BadGeometryIsSkippedAndTheRestDraws)
{
    addAmbient(1.0f);
    const float huge = 2.2e8f;
    addFace(m_scene.get(), {{-huge, -huge, huge}, {-huge, huge, huge}, {huge, huge, huge}});
    addFace(m_scene.get(), {{-huge, -huge, 2}, {-huge, huge, 2}, {huge, huge, 2}});
    addFace(m_scene.get(), {{0, 0, 5}, {1, 1, 5}});                         // too few vertices
    addFace(m_scene.get(), {{-1, 0, 5}, {-1, 0, 5}, {1, 0, 5}, {1, 0, 5}}); // zero area
    addFace(m_scene.get(), std::vector<D3DVECTOR>{});
    RefPtr<IDirect3DRMFrame> far = frameAt(m_scene.get(), huge, -huge, huge);
    addFace(far.get(), facing(-1, -1, 1, 1, 0));
    addFace(m_scene.get(), facing(-1, -1, 1, 1, 10), {0, 0, 255});
    render();
    // The huge triangle at z 2 covers everything above the diagonal y = x and
    // hides the blue face there; the one beyond the back plane is clipped.
    EXPECT_EQ(at(0, 0), kWhite);
    EXPECT_EQ(at(kCentreX - 20, kCentreY - 20), kWhite);
    EXPECT_EQ(at(kCentreX + 20, kCentreY + 20), (Rgb{0, 0, 255}));
    EXPECT_EQ(at(528, 376), kBlack);
}

TEST_F(DrawFixture, CameraAtHugeDistancesAndZeroOrientationStillRenders)
{
    addAmbient(1.0f);
    addFace(m_scene.get(), facing(-1, -1, 1, 1, 10));
    m_camera->SetOrientation(m_scene.get(), 0, 0, 0, 0, 0, 0);
    m_camera->SetPosition(m_scene.get(), 2.2e8f, -2.2e8f, 2.2e8f);
    render();
    EXPECT_EQ(at(kCentreX, kCentreY), kBlack);
    m_camera->SetPosition(m_scene.get(), 0, 0, 0);
    render();
    EXPECT_EQ(at(kCentreX, kCentreY), kWhite);
}

// --- Geometry changes reach the picture; meshes that go leave the device.

TEST_F(DrawFixture, ChangedMeshIsDrawnAnew)
{
    addAmbient(1.0f);
    RefPtr<IDirect3DRMMeshBuilder> mesh = addFace(m_scene.get(), facing(-1, -1, 1, 1, 10));
    render();
    ASSERT_EQ(at(kCentreX, kCentreY), kWhite);
    RefPtr<IDirect3DRMFace> face;
    mesh->CreateFace(face.put());
    for (const D3DVECTOR &v : facing(2, -1, 4, 1, 10))
        face->AddVertex(v.x, v.y, v.z);
    face->SetColorRGB(1, 0, 0);
    render();
    EXPECT_EQ(at(kCentreX, kCentreY), kWhite);
    EXPECT_EQ(at(kCentreX + 113, kCentreY), (Rgb{255, 0, 0})); // 3 units at 10
}

} // namespace
