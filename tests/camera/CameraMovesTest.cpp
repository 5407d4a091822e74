// How gestures move the camera, checked through a camera frame of the real retained-mode
// layer given the nine values as UpdateCamera gives them (placeCamera): where points of the scene
// then show in the view, how far the camera stands from the box, which way is up.

#include "Root.h"

#include <CaseName.h>
#include <QPointF>
#include <camera/CameraFrame.h>
#include <camera/CameraMoves.h>
#include <cmath>
#include <glm/geometric.hpp>
#include <gtest/gtest.h>
#include <numbers>
#include <optional>
#include <retained/RefPtr.h>
#include <scene/ViewerBox.h>
#include <string>

namespace {

using rows::PrintTo;

// The scene's box as the set-up places it, and the program's view: 529 x 377 pointer
// pixels through the retained layer's viewport (field 0.5, front plane 1).
const BoxVolume kBox = kViewerBox.volume();
const glm::dvec3 kCentre = (kBox.min + kBox.max) / 2.0;
const ViewVolume kView{0.5, 1.0, 5000.0, 529, 377};
constexpr double kDegree = std::numbers::pi / 180.0;

CameraValues values(glm::ivec3 position, glm::ivec3 direction, glm::ivec3 up)
{
    return {position, direction, up};
}

// The values as the window starts: every control at zero.
const CameraValues kZero{};
// Looking along +z with y up, typed as the README says: 0, 0, 10 and 0, 10, 0.
const CameraValues kAhead = values({0, 0, 0}, {0, 0, 10}, {0, 10, 0});

// The view's camera: a frame of the real layer in a scene frame, as the set-up leaves it,
// then placed and turned by the window's own placeCamera.
class Camera
{
public:
    Camera()
    {
        m_root->CreateFrame(nullptr, m_scene.put());
        m_root->CreateFrame(m_scene.get(), m_camera.put());
        m_camera->SetPosition(m_scene.get(), 2, 7, 0);
        m_camera->SetOrientation(m_scene.get(), 0, 0, 0, 0, 0, 0);
    }

    void take(const CameraValues &v) { placeCamera(*m_camera, m_scene.get(), v); }

    CameraPose pose() const { return *cameraPose(*m_camera, m_scene.get()); }

    // The camera in effect with the spin edits holding held.
    CameraStart start(const CameraValues &held) const { return cameraStart(pose(), held); }

    // Where point shows in the view's pixels, as the layer projects it; nothing behind.
    std::optional<QPointF> shown(const glm::dvec3 &point) const
    {
        const CameraPose p = pose();
        const glm::dvec3 x = glm::cross(p.up, p.direction);
        const glm::dvec3 d = point - p.position;
        const double depth = glm::dot(d, p.direction);
        if (!(depth > 0))
            return std::nullopt;
        const double halfWidth = kView.field * kView.width / kView.height;
        const double halfHeight = kView.field;
        return QPointF((glm::dot(d, x) / (depth * halfWidth) + 1) / 2 * kView.width,
                       (1 - glm::dot(d, p.up) / (depth * halfHeight)) / 2 * kView.height);
    }

private:
    RefPtr<IDirect3DRM> m_root = retained::createRoot();
    RefPtr<IDirect3DRMFrame> m_scene;
    RefPtr<IDirect3DRMFrame> m_camera;
};

double pixelsApart(QPointF a, QPointF b)
{
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

// --- Where a gesture starts ------------------------------------------------------

TEST(CameraStart, TheStartingControlsGiveNeitherThePositionNorTheOrientation)
{
    Camera camera;
    const CameraStart start = camera.start(kZero);
    EXPECT_FALSE(start.positionFromValues);
    EXPECT_FALSE(start.orientationFromValues);
    EXPECT_EQ(start.pose.position, glm::dvec3(2, 7, 0));
    EXPECT_EQ(start.pose.direction, glm::dvec3(0, 0, 1)) << "the frame kept its own";
    EXPECT_EQ(start.turnAxis, glm::dvec3(0, 1, 0));
}

TEST(CameraStart, TypedValuesGiveTheCameraAndTheirUpVectorIsTheTurningAxis)
{
    Camera camera;
    const CameraValues tilted = values({5, -3, 20}, {0, 0, 10}, {0, 10, 10});
    camera.take(tilted);
    const CameraStart start = camera.start(tilted);
    EXPECT_TRUE(start.positionFromValues);
    EXPECT_TRUE(start.orientationFromValues);
    // Not the frame's y axis, which is square to the direction.
    EXPECT_NEAR(glm::length(start.turnAxis - glm::normalize(glm::dvec3(0, 1, 1))), 0, 1e-12);
}

TEST(CameraStart, AnOrientationTheFrameRefusedIsNotTheValues)
{
    Camera camera;
    camera.take(kAhead);
    const CameraValues parallel = values({0, 0, 0}, {0, 0, 10}, {0, 0, 10});
    camera.take(parallel);
    const CameraStart start = camera.start(parallel);
    EXPECT_TRUE(start.positionFromValues);
    EXPECT_FALSE(start.orientationFromValues);
    EXPECT_EQ(start.turnAxis, glm::dvec3(0, 1, 0)) << "the frame's own up";
}

// --- Turning ----------------------------------------------------------------------

struct OrbitCase
{
    const char *name;
    CameraValues typed; // taken by the camera first; kZero: the set-up's camera
    double yawDegrees;
    double pitchDegrees;
};

const OrbitCase kOrbits[] = {
    {"FromTheStartAcross", kZero, 30, 0},
    {"FromTheStartUpAndAcross", kZero, -40, 25},
    {"LookingAtTheBoxAllTheWayRound", values({0, 0, 0}, {0, 0, 10}, {0, 10, 0}), 180, 0},
    {"AboveTheBox", values({0, 0, 0}, {0, 0, 10}, {0, 10, 0}), 10, 60},
    {"BelowTheBox", values({0, 0, 0}, {0, 0, 10}, {0, 10, 0}), 0, -60},
    {"AboutATiltedUpVector", values({30, 20, 0}, {-3, -2, 16}, {3, 10, 0}), 70, 20},
    {"FromFarAway", values({0, 0, -2000}, {0, 0, 10}, {0, 10, 0}), 45, 30},
};

class Orbit : public ::testing::TestWithParam<OrbitCase>
{
};

TEST_P(Orbit, TurnsAboutTheBoxKeepingItsCentreInPlaceAndTheUpVector)
{
    const OrbitCase &c = GetParam();
    Camera camera;
    if (c.typed != kZero)
        camera.take(c.typed);
    const CameraStart start = camera.start(c.typed);
    const QPointF centreBefore = *camera.shown(kCentre);
    const double distanceBefore = glm::length(start.pose.position - kCentre);

    const auto written = cameraValues(
        start, orbit(start, kCentre, c.yawDegrees * kDegree, c.pitchDegrees * kDegree));
    ASSERT_TRUE(written);
    camera.take(*written);
    const CameraPose after = camera.pose();

    const std::optional<QPointF> centreAfter = camera.shown(kCentre);
    ASSERT_TRUE(centreAfter) << "the centre went behind the camera";
    EXPECT_LT(pixelsApart(*centreAfter, centreBefore), 0.5);
    // Tenths of a unit, across three axes.
    EXPECT_NEAR(glm::length(after.position - kCentre), distanceBefore, 0.09);
    // The camera went round by the turn, and as far up or down as the pitch says.
    const glm::dvec3 axis = start.turnAxis;
    const auto elevation = [&](const glm::dvec3 &direction) {
        return std::asin(glm::dot(direction, axis)) / kDegree;
    };
    // The centre kept in place from a position rounded to tenths turns the view by a
    // little more: a twentieth of a unit at that distance.
    const double aimed = 0.06 / distanceBefore / kDegree;
    EXPECT_NEAR(elevation(after.direction), elevation(start.pose.direction) - c.pitchDegrees,
                aimed);
    const auto across = [&](const glm::dvec3 &direction) {
        return glm::normalize(direction - axis * glm::dot(direction, axis));
    };
    const double turned = std::acos(
        std::clamp(glm::dot(across(after.direction), across(start.pose.direction)), -1.0, 1.0));
    EXPECT_NEAR(turned / kDegree, std::abs(c.yawDegrees), aimed);
    // The up vector is the one the controls had, or the frame's, now a hundred units long.
    if (start.orientationFromValues) {
        EXPECT_EQ(written->up, c.typed.up);
    } else {
        EXPECT_NEAR(glm::length(glm::dvec3(written->up) - 1000.0 * axis), 0, 0.5);
    }
    EXPECT_NEAR(glm::length(glm::dvec3(written->direction)), 1000, 1);
}

INSTANTIATE_TEST_SUITE_P(Turns, Orbit, ::testing::ValuesIn(kOrbits), CaseName());

TEST(Orbit, ADragToTheRightTakesTheCameraLeftAroundTheBox)
{
    Camera camera;
    camera.take(kAhead);
    const CameraStart start = camera.start(kAhead);
    // The near face's middle shows at the view's centre; it moves right.
    const glm::dvec3 nearFace(0, 0, 14);
    const auto written = cameraValues(start, orbit(start, kCentre, 20 * kDegree, 0));
    camera.take(*written);
    EXPECT_LT(written->position.x, 0);
    EXPECT_GT(camera.shown(nearFace)->x(), kView.width / 2.0 + 10);
}

TEST(Orbit, ADragDownLiftsTheCameraToLookDownOnTheBox)
{
    Camera camera;
    camera.take(kAhead);
    const CameraStart start = camera.start(kAhead);
    const auto written = cameraValues(start, orbit(start, kCentre, 0, 30 * kDegree));
    camera.take(*written);
    EXPECT_GT(written->position.y, 0);
    EXPECT_LT(camera.pose().direction.y, 0);
}

struct OverTheTopCase
{
    const char *name;
    double pitchDegrees;
    double elevationDegrees; // where the direction stops
};

class OverTheTop : public ::testing::TestWithParam<OverTheTopCase>
{
};

TEST_P(OverTheTop, TheViewStopsShortOfTheTurningAxisAndNeverTurnsUpsideDown)
{
    Camera camera;
    camera.take(kAhead);
    const CameraStart start = camera.start(kAhead);
    const auto written =
        cameraValues(start, orbit(start, kCentre, 15 * kDegree, GetParam().pitchDegrees * kDegree));
    ASSERT_TRUE(written);
    camera.take(*written);
    const CameraPose after = camera.pose();
    EXPECT_NEAR(std::asin(after.direction.y) / kDegree, GetParam().elevationDegrees, 0.25);
    EXPECT_LT(std::abs(after.direction.y), 1 - 1e-5) << "along the turning axis";
    EXPECT_GT(after.up.y, 0) << "upside down";
    EXPECT_LT(pixelsApart(*camera.shown(kCentre), QPointF(264.5, 188.5)), 0.5);
}

const OverTheTopCase kOverTheTop[] = {
    {"DownToTheTop", 89, -89},
    {"FarDownStopsAtTheTop", 400, -89},
    {"FarUpStopsAtTheBottom", -400, 89},
};

INSTANTIATE_TEST_SUITE_P(Pitches, OverTheTop, ::testing::ValuesIn(kOverTheTop), CaseName());

TEST(Orbit, FromBeyondTheLimitTheViewOnlyTurnsBack)
{
    // Looking almost straight down, as typed: a further downward turn changes nothing.
    Camera camera;
    const CameraValues steep = values({0, 100, 160}, {0, -1000, 1}, {0, 10, 0});
    camera.take(steep);
    const CameraStart start = camera.start(steep);
    const auto further = cameraValues(start, orbit(start, kCentre, 0, 10 * kDegree));
    ASSERT_TRUE(further);
    EXPECT_EQ(further->position, steep.position);
    const auto back = cameraValues(start, orbit(start, kCentre, 0, -10 * kDegree));
    camera.take(*back);
    EXPECT_NEAR(std::asin(-camera.pose().direction.y) / kDegree, 90 - 0.0573 - 10, 0.25);
}

// --- Moving -----------------------------------------------------------------------

struct PanCase
{
    const char *name;
    CameraValues typed;
    QPointF from; // where the drag grabs, in the view's pixels
    QPointF to;
    // The point grabbed, as the test finds it: on the plane through planePoint square to
    // planeNormal, under from.
    glm::dvec3 planePoint;
    glm::dvec3 planeNormal;
};

const PanCase kPans[] = {
    // The front face (z = 14) fills the middle of the view from the origin.
    {"OnTheFrontFace", kAhead, {280, 200}, {337, 151}, {0, 0, 14}, {0, 0, 1}},
    {"OffTheBoxOnTheCentresPlane", kAhead, {40, 30}, {90, 100}, kCentre, {0, 0, 1}},
    // Four units from the face a tenth is more than nine pixels.
    {"CloseToTheFace",
     values({0, 0, 100}, {0, 0, 10}, {0, 10, 0}),
     {250, 170},
     {263, 181},
     {0, 0, 14},
     {0, 0, 1}},
    {"FromTheStartCamera", kZero, {230, 330}, {200, 300}, {0, 0, 14}, {0, 0, 1}},
    {"OnTheTopFaceFromAbove",
     values({0, 120, 60}, {0, -120, 100}, {0, 10, 0}),
     {264, 150},
     {231, 120},
     {0, 2, 0},
     {0, 1, 0}},
    {"FarAcrossTheView", kAhead, {264, 188}, {520, 370}, {0, 0, 14}, {0, 0, 1}},
    // Beside the box, level with it: the point grabbed is on the plane of its centre.
    {"BesideTheBoxOnTheCentresPlane", kAhead, {40, 188}, {90, 200}, kCentre, {0, 0, 1}},
    // From the middle of the view, looking along a face's plane or past the box.
    {"AlongTheRightFacesPlane",
     values({20, 0, 0}, {0, 0, 10}, {0, 10, 0}),
     {264.5, 188.5},
     {300, 200},
     {0, 0, 14},
     {0, 0, 1}},
    {"AlongTheLeftFacesPlane",
     values({-20, 0, 0}, {0, 0, 10}, {0, 10, 0}),
     {264.5, 188.5},
     {300, 200},
     {0, 0, 14},
     {0, 0, 1}},
    {"PastTheBox",
     values({50, 0, 0}, {0, 0, 10}, {0, 10, 0}),
     {264.5, 188.5},
     {300, 200},
     kCentre,
     {0, 0, 1}},
    // The front face exactly at the front plane's distance.
    {"AUnitBeforeTheFace",
     values({0, 0, 130}, {0, 0, 10}, {0, 10, 0}),
     {264, 188},
     {280, 200},
     {0, 0, 14},
     {0, 0, 1}},
    // Turned about the view: the up vector stays as typed.
    {"WithATiltedUpVector",
     values({0, 0, 0}, {0, 0, 10}, {10, 10, 0}),
     {280, 200},
     {320, 220},
     {0, 0, 14},
     {0, 0, 1}},
    // Inside the box, a unit before its centre and beside it: the point grabbed is on the
    // centre's plane, a unit ahead.
    {"InsideTheBoxBesideItsCentre",
     values({10, 0, 150}, {0, 0, 10}, {0, 10, 0}),
     {300, 200},
     {340, 230},
     {0, 0, 16},
     {0, 0, 1}},
    // From the box's centre: the box's faces around are behind or beside, so the point
    // grabbed lies on the front plane, a unit ahead.
    {"FromInsideTheBox",
     values({0, 0, 160}, {0, 0, 10}, {0, 10, 0}),
     {300, 200},
     {340, 230},
     {0, 0, 17},
     {0, 0, 1}},
};

class Pan : public ::testing::TestWithParam<PanCase>
{
};

TEST_P(Pan, KeepsThePointUnderThePointerWithinAPixel)
{
    const PanCase &c = GetParam();
    Camera camera;
    if (c.typed != kZero)
        camera.take(c.typed);
    const CameraStart start = camera.start(c.typed);
    // The grabbed point: the pixel's ray from the camera meets the plane.
    const CameraPose pose = camera.pose();
    const glm::dvec2 at = viewPoint(c.from, kView);
    const glm::dvec3 ray =
        glm::cross(pose.up, pose.direction) * at.x + pose.up * at.y + pose.direction;
    const double t =
        glm::dot(c.planePoint - pose.position, c.planeNormal) / glm::dot(ray, c.planeNormal);
    const glm::dvec3 grabbed = pose.position + ray * t;
    ASSERT_LT(pixelsApart(*camera.shown(grabbed), c.from), 1e-6);
    if (c.planePoint != kCentre) {
        for (int i = 0; i < 3; ++i) {
            ASSERT_GE(grabbed[i], kBox.min[i] - 1e-9) << "not on the box";
            ASSERT_LE(grabbed[i], kBox.max[i] + 1e-9) << "not on the box";
        }
    }

    const double depth = grabDepth(start, kBox, kView, at);
    const auto written = cameraValues(start, pan(start, depth, at, viewPoint(c.to, kView)));
    ASSERT_TRUE(written);
    camera.take(*written);
    EXPECT_LT(pixelsApart(*camera.shown(grabbed), c.to), 1.0);
    // Sideways: the view turns by no more than the rounding of the place asks, a
    // twentieth of a unit at the grabbed point's distance.
    const double turned =
        std::acos(std::min(1.0, glm::dot(camera.pose().direction, pose.direction)));
    EXPECT_LT(turned, std::sqrt(3.0) * 0.05 / t + 0.001);
    if (start.orientationFromValues) {
        EXPECT_EQ(written->up, c.typed.up);
    }
}

INSTANTIATE_TEST_SUITE_P(Moves, Pan, ::testing::ValuesIn(kPans), CaseName());

// A move with no point to keep under the pointer (Shift and an arrow key) keeps the
// direction as it is, wherever the camera looks.
TEST(Pan, WithoutAPointToKeepTheDirectionStays)
{
    const CameraValues aside = values({0, 0, 0}, {10, 0, 10}, {0, 10, 0});
    Camera camera;
    camera.take(aside);
    const CameraStart start = camera.start(aside);
    const glm::dvec2 centre = viewPoint({264.5, 188.5}, kView);
    CameraMove move =
        pan(start, grabDepth(start, kBox, kView, centre), centre, viewPoint({284.5, 188.5}, kView));
    move.anchor.reset();
    const auto written = cameraValues(start, move);
    ASSERT_TRUE(written);
    EXPECT_NE(written->position, aside.position);
    EXPECT_EQ(written->direction, aside.direction);
    EXPECT_EQ(written->up, aside.up);
}

TEST(Pan, AMoveBackToWhereItBeganGivesTheValuesItBeganWith)
{
    Camera camera;
    camera.take(kAhead);
    const CameraStart start = camera.start(kAhead);
    const glm::dvec2 at = viewPoint({300, 100}, kView);
    const auto written = cameraValues(start, pan(start, grabDepth(start, kBox, kView, at), at, at));
    EXPECT_EQ(written, kAhead);
}

// --- Nearer and farther -----------------------------------------------------------

struct DollyCase
{
    const char *name;
    CameraValues typed;
    double factor;
    int times;
    double distance; // from the box's centre, afterwards
};

const DollyCase kDollies[] = {
    {"ANotchNearer", kAhead, 0.9, 1, 14.4},
    {"ANotchFarther", kAhead, 1 / 0.9, 1, 16 / 0.9},
    {"NotchesThereAndBack", kAhead, 0.9, 0, 16},
    {"NeverThroughTheCentre", kAhead, 0.9, 200, 1.0},
    {"NeverBeyondTheBackPlane", values({0, 0, -45000}, {0, 0, 10}, {0, 10, 0}), 1 / 0.9, 30, 5000},
    {"FromTheStartCamera", kZero, 0.5, 1, std::sqrt(2 * 2 + 7 * 7 + 16 * 16) * 0.5},
    // Typed nearer the centre than the front plane: nearer keeps it there, never out.
    {"NearerFromInsideTheFrontPlane", values({0, 0, 155}, {0, 0, 10}, {0, 10, 0}), 0.9, 1, 0.5},
    {"FartherFromInsideTheFrontPlane", values({0, 0, 155}, {0, 0, 10}, {0, 10, 0}), 1 / 0.9, 1,
     0.5 / 0.9},
    // Looking past the centre, or turned about the view: the direction and the up vector
    // stay as typed.
    {"ACameraLookingAsideKeepsItsDirection", values({0, 0, 0}, {10, 0, 10}, {0, 10, 0}), 0.9, 1,
     14.4},
    {"ATiltedCameraKeepsItsUpVector", values({0, 0, 0}, {0, 0, 10}, {10, 10, 0}), 0.9, 1, 14.4},
};

class Dolly : public ::testing::TestWithParam<DollyCase>
{
};

TEST_P(Dolly, BringsTheCameraTowardsTheCentreByItsFactorAndNoFurther)
{
    const DollyCase &c = GetParam();
    Camera camera;
    if (c.typed != kZero)
        camera.take(c.typed);
    CameraValues held = c.typed;
    const glm::dvec3 side = glm::normalize(camera.pose().position - kCentre);
    const glm::dvec3 direction = camera.pose().direction;
    // "There and back": a notch nearer, then one farther.
    const int steps = c.times == 0 ? 2 : c.times;
    for (int i = 0; i < steps; ++i) {
        const double factor = c.times == 0 && i == 1 ? 1 / c.factor : c.factor;
        const CameraStart start = camera.start(held);
        const auto move = dolly(start, kCentre, factor, kView.front, kView.back);
        ASSERT_TRUE(move);
        const auto written = cameraValues(start, *move);
        ASSERT_TRUE(written);
        held = *written;
        camera.take(held);
    }
    const glm::dvec3 offset = camera.pose().position - kCentre;
    EXPECT_NEAR(glm::length(offset), c.distance, 0.09);
    EXPECT_GT(glm::dot(glm::normalize(offset), side), 0.99) << "on the side it came from";
    EXPECT_EQ(camera.pose().direction, direction) << "the direction stays";
    if (c.typed != kZero) {
        EXPECT_EQ(held.direction, c.typed.direction) << "as typed";
        EXPECT_EQ(held.up, c.typed.up) << "as typed";
    }
}

INSTANTIATE_TEST_SUITE_P(Steps, Dolly, ::testing::ValuesIn(kDollies), CaseName());

TEST(Dolly, NothingAtTheCentre)
{
    Camera camera;
    const CameraValues atCentre = values({0, 0, 160}, {0, 0, 10}, {0, 10, 0});
    camera.take(atCentre);
    EXPECT_FALSE(dolly(camera.start(atCentre), kCentre, 0.9, kView.front, kView.back));
}

TEST(Dolly, NothingForNoFactorOrOneBelowIt)
{
    Camera camera;
    camera.take(kAhead);
    for (const double factor : {0.0, -0.9, std::nan("")})
        EXPECT_FALSE(dolly(camera.start(kAhead), kCentre, factor, kView.front, kView.back))
            << factor;
}

// --- The values written -----------------------------------------------------------

TEST(CameraValuesWritten, TheStartCameraIsWrittenWholeWithItsVectorsAHundredUnitsLong)
{
    Camera camera;
    const CameraStart start = camera.start(kZero);
    CameraMove stay;
    stay.position = start.pose.position;
    stay.direction = start.pose.direction;
    stay.up = start.turnAxis;
    EXPECT_EQ(cameraValues(start, stay), values({20, 70, 0}, {0, 0, 1000}, {0, 1000, 0}));
}

TEST(CameraValuesWritten, NothingThatWouldNotFitIn32Bits)
{
    Camera camera;
    const CameraValues far = values({2147483000, 0, 0}, {0, 0, 10}, {0, 10, 0});
    camera.take(far);
    const CameraStart start = camera.start(far);
    const auto move = dolly(start, kCentre, 1 / 0.9, kView.front, 1e12);
    ASSERT_TRUE(move);
    EXPECT_FALSE(cameraValues(start, *move));
}

} // namespace
