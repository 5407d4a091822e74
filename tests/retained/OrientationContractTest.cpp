// The loaded library's SetOrientation against the rule the interface promises
// (retained/OrientationRule.h), which the window compiles in to explain a
// refusal: over a table of inputs the two cannot disagree.

#include "LoadedModule.h"

#include <CaseName.h>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <retained/D3DRM.h>
#include <retained/OrientationRule.h>
#include <retained/RefPtr.h>
#include <string>

namespace {

using rows::PrintTo;

using retained::OrientationFault;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();
// Squaring this overflows a float, so the LargestSingles row needs lengths worked out in a wider
// type or after scaling.
constexpr float kLargest = std::numeric_limits<float>::max();

// One input pair and the fault the rule must report for it; None means that the frame has to turn.
struct OrientationCase
{
    const char *name;
    D3DVECTOR direction;
    D3DVECTOR up;
    OrientationFault fault; // what the rule says of the row, so the table reads
};

// When several faults apply, the rows fix which one is named: AllZero reports the direction, not
// the up vector. Oblique is close to parallel but valid, as (2, 4, 7) is 2 * (1, 2, 3) plus (0, 0,
// 1). At the tolerance, 0.1 / 200000 = 5e-7 lies below a millionth and counts as parallel, while
// 0.1 / 50000 = 2e-6 lies above it and is accepted.
const OrientationCase kOrientationCases[] = {
    {"DefaultAxes", {0, 0, 1}, {0, 1, 0}, OrientationFault::None},
    {"UpNotPerpendicular", {0, 0, 1}, {0, 1, 1}, OrientationFault::None},
    {"Oblique", {1, 2, 3}, {2, 4, 7}, OrientationFault::None},
    {"LargestSingles", {kLargest, kLargest, 0}, {0, 0, kLargest}, OrientationFault::None},
    {"TinyDirection", {1e-40f, 0, 0}, {0, 1, 0}, OrientationFault::None},
    {"NotANumber", {kNaN, 0, 1}, {0, 1, 0}, OrientationFault::NotFinite},
    {"InfiniteUp", {0, 0, 1}, {0, kInfinity, 0}, OrientationFault::NotFinite},
    {"AllZero", {0, 0, 0}, {0, 0, 0}, OrientationFault::ZeroDirection},
    {"ZeroDirection", {0, 0, 0}, {0, 1, 0}, OrientationFault::ZeroDirection},
    {"ZeroUp", {0, 0, 1}, {0, 0, 0}, OrientationFault::ZeroUp},
    {"UpAlongTheDirection", {0, 0, 1}, {0, 0, 2}, OrientationFault::UpParallel},
    {"UpAgainstTheDirection", {0, 0, 1}, {0, 0, -0.5f}, OrientationFault::UpParallel},
    {"ObliqueMultiple", {0.1f, 0.2f, 0.3f}, {0.2f, 0.4f, 0.6f}, OrientationFault::UpParallel},
    // A sideways part of a millionth of up's length is the rule's edge.
    {"JustInsideTheTolerance", {200000, 0, 0}, {200000, 0.1f, 0}, OrientationFault::UpParallel},
    {"JustOutsideTheTolerance", {50000, 0, 0}, {50000, 0.1f, 0}, OrientationFault::None},
};

// Combines the loading fixture with the table, so the library is opened and closed again for each
// row.
class OrientationContract : public LoadedModule,
                            public ::testing::WithParamInterface<OrientationCase>
{
};

// Needs a tolerance because the rule gives doubles while the frame reports floats.
bool near(const D3DVECTOR &v, const double (&expected)[3])
{
    return std::abs(v.x - expected[0]) <= 1e-6 && std::abs(v.y - expected[1]) <= 1e-6 &&
           std::abs(v.z - expected[2]) <= 1e-6;
}

// Exact on purpose: it is used for an orientation that a refused call must not have touched.
bool same(const D3DVECTOR &a, const D3DVECTOR &b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

TEST_P(OrientationContract, TheLoadedLibraryTurnsTheFrameExactlyAsTheRuleSays)
{
    const OrientationCase &c = GetParam();
    const D3DVECTOR &d = c.direction;
    const D3DVECTOR &u = c.up;
    const retained::OrientationAxes rule = retained::orientationAxes(d.x, d.y, d.z, u.x, u.y, u.z);
    // Checked first, so that a wrong row in the table is not mistaken for a disagreement between
    // the rule and the library.
    ASSERT_EQ(rule.fault, c.fault) << "the row names what the rule says";

    const PFN_Direct3DRMCreate create = entryPoint();
    ASSERT_NE(create, nullptr);
    // Released before the library is closed.
    {
        RefPtr<IDirect3DRM> root;
        ASSERT_EQ(create(root.put()), D3DRM_OK);
        RefPtr<IDirect3DRMFrame> scene, camera;
        ASSERT_EQ(root->CreateFrame(nullptr, scene.put()), D3DRM_OK);
        ASSERT_EQ(root->CreateFrame(scene.get(), camera.put()), D3DRM_OK);

        // Relative to the parent, named or not, the inputs are the rule's own.
        for (IDirect3DRMFrame *reference :
             {scene.get(), static_cast<IDirect3DRMFrame *>(nullptr)}) {
            SCOPED_TRACE(reference ? "relative to the scene" : "relative to the parent");
            // A start that no row gives, so a kept orientation shows.
            ASSERT_EQ(camera->SetOrientation(scene.get(), 1, 0, 0, 0, 0, 1), D3DRM_OK);
            D3DVECTOR before{}, beforeUp{};
            // The start is read back instead of written out by hand, so the exact comparison below
            // does not depend on how the library rounds it. It is taken anew for each reference,
            // since the pass before may have turned the camera.
            ASSERT_EQ(camera->GetOrientation(scene.get(), &before, &beforeUp), D3DRM_OK);

            // The scene is the camera's parent, so a null reference and the scene must lead to the
            // same axes.
            const HRESULT result = camera->SetOrientation(reference, d.x, d.y, d.z, u.x, u.y, u.z);
            D3DVECTOR direction{}, up{};
            ASSERT_EQ(camera->GetOrientation(scene.get(), &direction, &up), D3DRM_OK);
            if (rule.fault == OrientationFault::None) {
                EXPECT_EQ(result, D3DRM_OK);
                // The rule's z axis is the direction and its y axis is the up vector made
                // perpendicular, which is why up is not compared with the row's own input.
                EXPECT_TRUE(near(direction, rule.z))
                    << direction.x << ", " << direction.y << ", " << direction.z;
                EXPECT_TRUE(near(up, rule.y)) << up.x << ", " << up.y << ", " << up.z;
            } else {
                // The interface has one error code for all the faults; which fault it was can only
                // be learned from the rule.
                EXPECT_EQ(result, D3DRMERR_BADVALUE);
                EXPECT_TRUE(same(direction, before) && same(up, beforeUp))
                    << "the orientation stays as it was";
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Inputs, OrientationContract, ::testing::ValuesIn(kOrientationCases),
                         CaseName());

} // namespace
