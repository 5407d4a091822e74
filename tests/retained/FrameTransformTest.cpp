/*
 * Checks how a frame stores and reports its position, orientation and rotation, relative to its
 * parent or to another reference frame. The fixture makes a root object and a parentless scene
 * frame; each test hangs frames below them, moves them through the interface, then reads them back
 * through the small helpers and compares with the Near matcher or exactly. A second, parameterised
 * suite feeds in orientations that define no axes and expects the frame to stay untouched. The
 * last tests cover a child that outlives its parent and arguments that must be refused.
 */
#include "Root.h"

#include <CaseName.h>
#include <cmath>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <ostream>
#include <retained/D3DRM.h>
#include <retained/RefPtr.h>
#include <string>

void PrintTo(const D3DVECTOR &v, std::ostream *os)
{
    *os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}

namespace {

using rows::PrintTo;

constexpr float kTolerance = 1e-5f;

// Compares each component with an absolute tolerance. A NaN component fails its comparison, so it
// can never pass as near.
MATCHER_P3(Near, x, y, z, "")
{
    return std::abs(arg.x - x) <= kTolerance && std::abs(arg.y - y) <= kTolerance &&
           std::abs(arg.z - z) <= kTolerance;
}

class FrameTransformTest : public ::testing::Test
{
protected:
    // A null parent makes a root frame. EXPECT is used because gtest's ASSERT macros only work in
    // functions that return void, so a failure is recorded and the test goes on.
    RefPtr<IDirect3DRMFrame> frame(IDirect3DRMFrame *parent)
    {
        RefPtr<IDirect3DRMFrame> f;
        EXPECT_EQ(m_root->CreateFrame(parent, f.put()), D3DRM_OK);
        return f;
    }
    // Reads where f sits in the axes of reference; a null reference stands for f's parent.
    D3DVECTOR position(IDirect3DRMFrame *f, IDirect3DRMFrame *reference)
    {
        D3DVECTOR p{};
        EXPECT_EQ(f->GetPosition(reference, &p), D3DRM_OK);
        return p;
    }
    // GetOrientation fills both vectors in one call, so this drops the up vector, and up() below
    // drops the direction.
    D3DVECTOR direction(IDirect3DRMFrame *f, IDirect3DRMFrame *reference)
    {
        D3DVECTOR d{}, u{};
        EXPECT_EQ(f->GetOrientation(reference, &d, &u), D3DRM_OK);
        return d;
    }
    D3DVECTOR up(IDirect3DRMFrame *f, IDirect3DRMFrame *reference)
    {
        D3DVECTOR d{}, u{};
        EXPECT_EQ(f->GetOrientation(reference, &d, &u), D3DRM_OK);
        return u;
    }

    // Must be declared before m_scene: members are initialised in this order and frame() already
    // uses m_root. Destruction runs the other way, so the scene is released before the root.
    RefPtr<IDirect3DRM> m_root = retained::createRoot();
    RefPtr<IDirect3DRMFrame> m_scene = frame(nullptr);
};

// Reads the frame's matrix; one infinite or NaN cell is enough for false.
bool allFinite(IDirect3DRMFrame *f)
{
    D3DRMMATRIX4D m;
    f->GetTransform(m);
    for (auto &row : m)
        for (float v : row)
            if (!std::isfinite(v))
                return false;
    return true;
}

TEST_F(FrameTransformTest, NewFrameSitsAtParentOriginWithDefaultOrientation)
{
    RefPtr<IDirect3DRMFrame> parent = frame(m_scene.get());
    parent->SetPosition(m_scene.get(), 1, 2, 3);
    parent->SetOrientation(m_scene.get(), 1, 0, 0, 0, 1, 0);
    RefPtr<IDirect3DRMFrame> child = frame(parent.get());

    // The child's own matrix must be the exact identity even though its parent is moved and
    // turned, while the scene-relative reads below pick up the parent's place.
    D3DRMMATRIX4D m;
    ASSERT_EQ(child->GetTransform(m), D3DRM_OK);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(m[r][c], r == c ? 1.0f : 0.0f) << r << "," << c;
    EXPECT_THAT(position(child.get(), m_scene.get()), Near(1, 2, 3));
    EXPECT_THAT(direction(child.get(), m_scene.get()), Near(1, 0, 0));

    RefPtr<IDirect3DRMFrame> back;
    ASSERT_EQ(child->GetParent(back.put()), D3DRM_OK);
    EXPECT_EQ(back.get(), parent.get());
    // The scene was created with a null parent, so there is nothing to hand back.
    EXPECT_EQ(m_scene->GetParent(back.put()), D3DRMERR_NOTFOUND);
}

// Left-handed: facing +x with y up, the frame's x axis (its right) is -z.
TEST_F(FrameTransformTest, OrientationIsLeftHandedWithUpMadePerpendicular)
{
    RefPtr<IDirect3DRMFrame> f = frame(m_scene.get());
    // Direction (2, 0, 0) becomes (1, 0, 0). Up (3, 5, 0) loses its part along the direction,
    // leaving (0, 5, 0), which becomes (0, 1, 0). The matrix rows are then x = up x direction =
    // (0, 0, -1), y = up and z = direction.
    ASSERT_EQ(f->SetOrientation(m_scene.get(), 2, 0, 0, 3, 5, 0), D3DRM_OK);
    D3DRMMATRIX4D m;
    f->GetTransform(m);
    EXPECT_THAT((D3DVECTOR{m[0][0], m[0][1], m[0][2]}), Near(0, 0, -1));
    EXPECT_THAT((D3DVECTOR{m[1][0], m[1][1], m[1][2]}), Near(0, 1, 0));
    EXPECT_THAT((D3DVECTOR{m[2][0], m[2][1], m[2][2]}), Near(1, 0, 0));
}

// The reference is a rotated, moved sibling, not the parent: worked by hand.
// The sibling sits at (10, 0, 0) facing +x, so its x axis is scene -z, its
// y is scene y and its z is scene x.
TEST_F(FrameTransformTest, ReferenceFrameThatIsNotTheParent)
{
    RefPtr<IDirect3DRMFrame> sibling = frame(m_scene.get());
    sibling->SetPosition(m_scene.get(), 10, 0, 0);
    sibling->SetOrientation(m_scene.get(), 1, 0, 0, 0, 1, 0);
    RefPtr<IDirect3DRMFrame> parent = frame(m_scene.get());
    parent->SetPosition(m_scene.get(), 0, 5, 0);
    RefPtr<IDirect3DRMFrame> f = frame(parent.get());

    // (1, 2, 3) in the sibling is (10, 0, 0) + 1 * (0, 0, -1) + 2 * (0, 1, 0)
    // + 3 * (1, 0, 0) = (13, 2, -1) in the scene, (13, -3, -1) in the parent.
    ASSERT_EQ(f->SetPosition(sibling.get(), 1, 2, 3), D3DRM_OK);
    EXPECT_THAT(position(f.get(), m_scene.get()), Near(13, 2, -1));
    EXPECT_THAT(position(f.get(), nullptr), Near(13, -3, -1));
    // Reading back through the same reference must undo the conversion that SetPosition made.
    EXPECT_THAT(position(f.get(), sibling.get()), Near(1, 2, 3));

    // Direction (0, 0, 1) in the sibling is scene +x; up (1, 1, 0) there is
    // scene (0, 1, -1), whose part perpendicular to x is itself.
    ASSERT_EQ(f->SetOrientation(sibling.get(), 0, 0, 1, 1, 1, 0), D3DRM_OK);
    // Both (1, 1, 0) and (0, 1, -1) have length sqrt(2), so their unit forms have components of
    // sqrt(0.5), about 0.7071.
    const float h = std::sqrt(0.5f);
    EXPECT_THAT(direction(f.get(), m_scene.get()), Near(1, 0, 0));
    EXPECT_THAT(up(f.get(), m_scene.get()), Near(0, h, -h));
    EXPECT_THAT(direction(f.get(), sibling.get()), Near(0, 0, 1));
    EXPECT_THAT(up(f.get(), sibling.get()), Near(h, h, 0));
    // The position stayed where it was put.
    EXPECT_THAT(position(f.get(), m_scene.get()), Near(13, 2, -1));
}

// A direction d and an up vector u, relative to the scene, from which no set of axes can be built.
struct DegenerateCase
{
    std::string name;
    D3DVECTOR d;
    D3DVECTOR u;
};

class DegenerateOrientationTest : public FrameTransformTest,
                                  public ::testing::WithParamInterface<DegenerateCase>
{
};

TEST_P(DegenerateOrientationTest, LeavesOrientationAsItWas)
{
    const DegenerateCase &c = GetParam();
    RefPtr<IDirect3DRMFrame> f = frame(m_scene.get());
    // A tilted start, not the default orientation, so a refused call that reset the frame would
    // show up as well as one that half applied its input.
    f->SetOrientation(m_scene.get(), 0, 1, 1, 0, 1, 0);
    D3DRMMATRIX4D before;
    f->GetTransform(before);

    EXPECT_EQ(f->SetOrientation(m_scene.get(), c.d.x, c.d.y, c.d.z, c.u.x, c.u.y, c.u.z),
              D3DRMERR_BADVALUE);
    D3DRMMATRIX4D after;
    f->GetTransform(after);
    // Compared exactly: a refused call may not even recompute the matrix with other rounding.
    for (int r = 0; r < 4; ++r)
        for (int col = 0; col < 4; ++col)
            EXPECT_EQ(after[r][col], before[r][col]) << r << "," << col;
    EXPECT_TRUE(allFinite(f.get()));
}

const float kHuge = 2.2e8f;
// The rows fail for a zero vector, for an up with no part perpendicular to the direction, or for a
// value that is not finite. In UpOpposite, for instance, (-2, -4, -6) is -2 times (1, 2, 3), so
// nothing is left once the part along the direction is removed.
INSTANTIATE_TEST_SUITE_P(
    Cases, DegenerateOrientationTest,
    ::testing::Values(DegenerateCase{"BothZero", {0, 0, 0}, {0, 0, 0}},
                      DegenerateCase{"DirectionZero", {0, 0, 0}, {0, 1, 0}},
                      DegenerateCase{"UpZero", {0, 0, 1}, {0, 0, 0}},
                      DegenerateCase{"UpParallel", {0, 0, 1}, {0, 0, 5}},
                      DegenerateCase{"UpOpposite", {1, 2, 3}, {-2, -4, -6}},
                      DegenerateCase{"HugeParallel", {kHuge, kHuge, 0}, {-kHuge, -kHuge, 0}},
                      DegenerateCase{"NotANumber", {NAN, 0, 1}, {0, 1, 0}},
                      DegenerateCase{"Infinite", {0, 0, 1}, {INFINITY, 1, 0}}),
    CaseName());

TEST_F(FrameTransformTest, HugeAndTinyValuesStayFinite)
{
    RefPtr<IDirect3DRMFrame> f = frame(m_scene.get());
    EXPECT_EQ(f->SetPosition(m_scene.get(), kHuge, -kHuge, kHuge), D3DRM_OK);
    EXPECT_EQ(f->SetOrientation(m_scene.get(), kHuge, -kHuge, 1, -1, kHuge, kHuge), D3DRM_OK);
    // The square of 1e-30 is 1e-60, which a float rounds to zero. A length worked out in single
    // precision would make this valid direction look like a zero one.
    EXPECT_EQ(f->SetOrientation(m_scene.get(), 1e-30f, 0, 0, 0, 1e-30f, 0), D3DRM_OK);
    EXPECT_THAT(direction(f.get(), m_scene.get()), Near(1, 0, 0));
    EXPECT_EQ(f->SetPosition(m_scene.get(), INFINITY, 0, 0), D3DRMERR_BADVALUE);
    EXPECT_TRUE(allFinite(f.get()));
    // The refused infinite position must leave the earlier one in place. Floats of this size are
    // 16 apart, so Near amounts to exact equality here.
    EXPECT_THAT(position(f.get(), m_scene.get()), Near(kHuge, -kHuge, kHuge));
}

TEST_F(FrameTransformTest, RotationIsStoredAndMovesNothing)
{
    RefPtr<IDirect3DRMFrame> f = frame(m_scene.get());
    f->SetPosition(m_scene.get(), 0, 0, 15);
    // The axis is not of unit length and must come back as given. Setting it turns nothing by
    // itself: the frame still faces +z at its old position.
    ASSERT_EQ(f->SetRotation(m_scene.get(), 0.5f, 1.0f, -0.75f, 0.5f), D3DRM_OK);
    D3DVECTOR axis{};
    D3DVALUE theta = 0;
    ASSERT_EQ(f->GetRotation(m_scene.get(), &axis, &theta), D3DRM_OK);
    EXPECT_THAT(axis, Near(0.5f, 1.0f, -0.75f));
    EXPECT_EQ(theta, 0.5f);
    EXPECT_THAT(position(f.get(), m_scene.get()), Near(0, 0, 15));
    EXPECT_THAT(direction(f.get(), m_scene.get()), Near(0, 0, 1));
}

TEST_F(FrameTransformTest, ChildOutlivingItsParentBecomesARoot)
{
    // Declared outside the block so that it survives the parent, whose reference held by the test
    // goes at the closing brace.
    RefPtr<IDirect3DRMFrame> child;
    {
        RefPtr<IDirect3DRMFrame> parent = frame(nullptr);
        parent->SetPosition(nullptr, 4, 0, 0);
        child = frame(parent.get());
        child->SetPosition(nullptr, 1, 0, 0);
    }
    RefPtr<IDirect3DRMFrame> parent;
    EXPECT_EQ(child->GetParent(parent.put()), D3DRMERR_NOTFOUND);
    // The child keeps the position it had relative to the lost parent, 1, and not the combined 4 +
    // 1 = 5.
    EXPECT_THAT(position(child.get(), nullptr), Near(1, 0, 0));
}

TEST_F(FrameTransformTest, ObjectsOfAnotherKindAreRefused)
{
    RefPtr<IDirect3DRMFrame> f = frame(m_scene.get());
    RefPtr<IDirect3DRMFrame> other = frame(m_scene.get());
    // A frame is a valid object of the wrong kind and gives BADVALUE, while a null pointer gives
    // BADOBJECT.
    EXPECT_EQ(f->AddVisual(other.get()), D3DRMERR_BADVALUE);
    EXPECT_EQ(f->AddVisual(nullptr), D3DRMERR_BADOBJECT);
    EXPECT_EQ(f->AddLight(nullptr), D3DRMERR_BADOBJECT);
    RefPtr<IDirect3DRMLight> light;
    // First a light type that is refused with a good colour, then an accepted type with a NaN in
    // the colour, so each call has one bad argument.
    EXPECT_EQ(m_root->CreateLightRGB(1, 1, 1, 1, light.put()), D3DRMERR_BADVALUE);
    EXPECT_EQ(m_root->CreateLightRGB(D3DRMLIGHT_AMBIENT, NAN, 1, 1, light.put()),
              D3DRMERR_BADVALUE);
}

} // namespace
