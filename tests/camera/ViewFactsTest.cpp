// What the camera sees of the box: the cases of the geometry no picture test
// reaches. The pictures themselves are checked in ViewDescriptionGlTest.

#include <CaseName.h>
#include <camera/ViewFacts.h>
#include <gtest/gtest.h>
#include <string>

namespace {

using rows::PrintTo;

// The viewer's box and view: x and y from -2 to 2, z from 14 to 18; 529 x 377.
const BoxVolume kBox = kViewerBox.volume();
const ViewVolume kView{0.5, 1.0, 5000.0, 529, 377};

struct GeometryCase
{
    const char *name;
    CameraPose camera;
    ViewFacts::Seen seen;
    int across = 0;
    int upDown = 0;
};

class ViewGeometry : public ::testing::TestWithParam<GeometryCase>
{
};

TEST_P(ViewGeometry, TellsWhyNothingIsDrawnOrThatSomethingIs)
{
    const GeometryCase &c = GetParam();
    const ViewFacts facts = viewFacts(kBox, c.camera, kView);
    EXPECT_EQ(facts.seen, c.seen);
    EXPECT_EQ(facts.across, c.across);
    EXPECT_EQ(facts.upDown, c.upDown);
}

const glm::dvec3 kAhead{0, 0, 1};
const glm::dvec3 kUp{0, 1, 0};

const GeometryCase kGeometry[] = {
    {"Ahead", {{0, 0, 0}, kAhead, kUp}, ViewFacts::Seen::InView},
    // The frame only ever reports a usable orientation; anything else looks ahead.
    {"ZeroDirectionLooksAhead", {{0, 0, 0}, {0, 0, 0}, kUp}, ViewFacts::Seen::InView},
    {"UpAlongTheDirectionLooksAhead", {{0, 0, 0}, {0, 0, 5}, {0, 0, 1}}, ViewFacts::Seen::InView},
    {"OnTheFrontFace", {{0, 0, 14}, kAhead, kUp}, ViewFacts::Seen::Inside},
    {"InsideLookingOut", {{1, 1, 17}, {1, 1, 1}, kUp}, ViewFacts::Seen::Inside},
    {"HalfAUnitBeforeTheFrontFace", {{0, 0, 13.5}, kAhead, kUp}, ViewFacts::Seen::TooClose},
    {"AUnitAndABitBeforeIt", {{0, 0, 12.9}, kAhead, kUp}, ViewFacts::Seen::InView},
    {"BeyondTheBackPlane", {{0, 0, -4990}, kAhead, kUp}, ViewFacts::Seen::TooFar},
    {"StraddlingTheBackPlane", {{0, 0, -4984}, kAhead, kUp}, ViewFacts::Seen::InView},
    {"StraightBehind", {{0, 0, 0}, {0, 0, -1}, kUp}, ViewFacts::Seen::Behind},
    {"BesideToTheLeft", {{0, 0, 0}, {1, 0, 0}, kUp}, ViewFacts::Seen::OutOfView, -1, 0},
    {"BesideToTheRight", {{0, 0, 0}, {-1, 0, 0}, kUp}, ViewFacts::Seen::OutOfView, 1, 0},
    {"BesideAndAbove", {{0, -100, 20}, kAhead, kUp}, ViewFacts::Seen::OutOfView, 0, 1},
    {"AheadButBelow", {{0, 30, 0}, kAhead, kUp}, ViewFacts::Seen::OutOfView, 0, -1},
    {"AheadButRightAndAbove", {{-40, -40, 0}, kAhead, kUp}, ViewFacts::Seen::OutOfView, 1, 1},
    {"UpsideDownAboveIsBelow", {{0, 30, 0}, kAhead, {0, -1, 0}}, ViewFacts::Seen::OutOfView, 0, 1},
};

INSTANTIATE_TEST_SUITE_P(Cameras, ViewGeometry, ::testing::ValuesIn(kGeometry), CaseName());

TEST(ViewGeometry, TheSidesTurnedToTheCameraTileWhatIsDrawn)
{
    // From above, right and in front: three sides, none overlapping another.
    const ViewFacts facts = viewFacts(kBox, {{5, 5, 9}, {-5, -5, 7}, kUp}, kView);
    ASSERT_EQ(facts.seen, ViewFacts::Seen::InView);
    double sum = 0;
    for (const double covers : facts.sideCovers)
        sum += covers;
    EXPECT_DOUBLE_EQ(sum, facts.covered);
    const auto shown = facts.shownSides();
    EXPECT_TRUE(shown[static_cast<std::size_t>(BoxSide::Front)]);
    EXPECT_TRUE(shown[static_cast<std::size_t>(BoxSide::Top)]);
    EXPECT_TRUE(shown[static_cast<std::size_t>(BoxSide::Right)]);
    EXPECT_FALSE(shown[static_cast<std::size_t>(BoxSide::Back)]);
    EXPECT_GT(facts.left, 0);
    EXPECT_LT(facts.right, 1);
}

TEST(ViewGeometry, AWideViewSeesFurtherSidewaysThanATallOne)
{
    // Ten units to the right, from 14 to 18 ahead: inside a 529-wide field (0.70 at
    // unit distance), not inside a square one (0.5).
    const CameraPose camera{{-12, 0, 0}, kAhead, kUp};
    EXPECT_EQ(viewFacts(kBox, camera, kView).seen, ViewFacts::Seen::InView);
    EXPECT_EQ(viewFacts(kBox, camera, {0.5, 1.0, 5000.0, 377, 377}).seen,
              ViewFacts::Seen::OutOfView);
}

} // namespace
