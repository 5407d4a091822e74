// The view's description: the words for what the camera sees, and the cases
// of the geometry no picture test reaches. The pictures themselves are checked
// in ViewDescriptionGlTest.

#include <ViewDescription.h>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace {

// --- Words ----------------------------------------------------------------------

// A box drawn on part of the view.
ViewFacts drawn(double covered, double left, double top, double right, double bottom,
                std::initializer_list<std::pair<BoxSide, double>> sides)
{
    // Fields this helper does not set keep what ViewFacts starts with, so across and upDown stay
    // out of these rows.
    ViewFacts facts;
    facts.seen = ViewFacts::Seen::InView;
    facts.covered = covered;
    facts.left = left;
    facts.top = top;
    facts.right = right;
    facts.bottom = bottom;
    // The sides come as shares of the drawn part and are stored as fractions of the whole view,
    // the measure covered uses. In TwoFaces the top's 0.3 of a covered 0.2 is stored as 0.06. A
    // side not listed keeps its starting value.
    for (const auto &[side, share] : sides)
        facts.sideCovers[static_cast<std::size_t>(side)] = share * covered;
    return facts;
}

// Builds the facts for a box of which nothing is drawn. The signs are the camera's: across is -1
// for left and 1 for right, upDown is -1 for below and 1 for above, and 0 names no direction.
ViewFacts unseen(ViewFacts::Seen seen, int across = 0, int upDown = 0)
{
    ViewFacts facts;
    facts.seen = seen;
    facts.across = across;
    facts.upDown = upDown;
    return facts;
}

// Only the amount varies here: the middle of the bounds stays at (0.5, 0.5), in the middle third
// both ways. The bounds span just 0.04 of the view whatever covered says, so the percentages in
// the words must come from covered.
ViewFacts centred(double covered)
{
    return drawn(covered, 0.4, 0.4, 0.6, 0.6, {{BoxSide::Front, 1}});
}

// Only the place varies here: covered stays at 0.05 whatever the size of the bounds, so each row
// built with it expects "about 5%".
ViewFacts placed(double left, double top, double right, double bottom)
{
    return drawn(0.05, left, top, right, bottom, {{BoxSide::Front, 1}});
}

// One row serves two tests: DescriptionWords checks the sentence made from the facts, and
// DescriptionKeys compares each row with the others. The name ends up in the test's name, so it
// must be unique and hold only letters, digits and underscores.
struct WordsCase
{
    const char *name;
    ViewFacts facts;
    std::string description;
};

// GoogleTest finds this through the type of its argument and prints a failing row by name; without
// it the row would be dumped as raw bytes.
void PrintTo(const WordsCase &c, std::ostream *os)
{
    *os << c.name;
}

class DescriptionWords : public ::testing::TestWithParam<WordsCase>
{
};

TEST_P(DescriptionWords, SayWhatTheCameraSees)
{
    EXPECT_EQ(viewDescription(GetParam().facts).toStdString(), GetParam().description);
}

// Starts with the comma because it is joined straight on to "of the view".
const std::string kFront = ", showing its front face.";

// The rows sit on both sides of each limit. 0.0949 is 9.49%, said as 9%, while 0.095 is 9.5% and
// becomes 10%; 0.451 goes to the nearest ten, 50%. From 0.995 the place is dropped as well. Places
// follow the middle of the bounds: Top runs from 0.3 to 0.6 across, so its middle is 0.45, in the
// middle third, though its left edge is in the left one. A face with a 0.019 share goes unnamed,
// one with 0.02 is named.
const WordsCase kWords[] = {
    // How much of the view: whole percents below a tenth, tens above.
    {"UnderHalfAPercent", centred(0.0049),
     "What the camera sees: the box in the centre, filling less than 1% of the view" + kFront},
    {"HalfAPercent", centred(0.005),
     "What the camera sees: the box in the centre, filling about 1% of the view" + kFront},
    {"NineAndAHalf", centred(0.0949),
     "What the camera sees: the box in the centre, filling about 9% of the view" + kFront},
    {"TenByTens", centred(0.095),
     "What the camera sees: the box in the centre, filling about 10% of the view" + kFront},
    {"RoundsToTheNearestTen", centred(0.451),
     "What the camera sees: the box in the centre, filling about 50% of the view" + kFront},
    {"NinetyFive", centred(0.95),
     "What the camera sees: the box in the centre, filling nearly all of the view" + kFront},
    {"All", centred(0.995), "What the camera sees: the box filling all of the view" + kFront},
    // Where: by thirds of the view, from the middle of what is drawn.
    {"TopLeft", placed(0.0, 0.0, 0.3, 0.3),
     "What the camera sees: the box at the top left, filling about 5% of the view" + kFront},
    {"Top", placed(0.3, 0.0, 0.6, 0.3),
     "What the camera sees: the box at the top, filling about 5% of the view" + kFront},
    {"TopRight", placed(0.7, 0.1, 0.9, 0.2),
     "What the camera sees: the box at the top right, filling about 5% of the view" + kFront},
    {"Left", placed(0.0, 0.4, 0.2, 0.6),
     "What the camera sees: the box at the left, filling about 5% of the view" + kFront},
    {"Right", placed(0.8, 0.4, 1.0, 0.6),
     "What the camera sees: the box at the right, filling about 5% of the view" + kFront},
    {"BottomLeft", placed(0.0, 0.8, 0.2, 1.0),
     "What the camera sees: the box at the bottom left, filling about 5% of the view" + kFront},
    {"Bottom", placed(0.4, 0.9, 0.5, 1.0),
     "What the camera sees: the box at the bottom, filling about 5% of the view" + kFront},
    {"BottomRight", placed(0.8, 0.8, 1.0, 1.0),
     "What the camera sees: the box at the bottom right, filling about 5% of the view" + kFront},
    {"WideAcrossTheMiddle", placed(0.0, 0.4, 1.0, 0.6),
     "What the camera sees: the box in the centre, filling about 5% of the view" + kFront},
    // Which faces, in a fixed order; a sliver is not named.
    {"TwoFaces", drawn(0.2, 0.4, 0.4, 0.6, 0.6, {{BoxSide::Top, 0.3}, {BoxSide::Front, 0.7}}),
     "What the camera sees: the box in the centre, filling about 20% of the view, showing its "
     "front and top faces."},
    {"ThreeFaces",
     drawn(0.2, 0.4, 0.4, 0.6, 0.6,
           {{BoxSide::Right, 0.2}, {BoxSide::Bottom, 0.3}, {BoxSide::Back, 0.5}}),
     "What the camera sees: the box in the centre, filling about 20% of the view, showing its "
     "back, bottom and right faces."},
    {"SliverLeftOut",
     drawn(0.2, 0.4, 0.4, 0.6, 0.6, {{BoxSide::Left, 0.019}, {BoxSide::Front, 0.981}}),
     "What the camera sees: the box in the centre, filling about 20% of the view" + kFront},
    {"TwoPercentNamed",
     drawn(0.2, 0.4, 0.4, 0.6, 0.6, {{BoxSide::Left, 0.02}, {BoxSide::Front, 0.98}}),
     "What the camera sees: the box in the centre, filling about 20% of the view, showing its "
     "front and left faces."},
    // Nothing drawn, and why.
    {"Inside", unseen(ViewFacts::Seen::Inside),
     "What the camera sees: nothing. The camera is inside the box."},
    {"TooClose", unseen(ViewFacts::Seen::TooClose),
     "What the camera sees: nothing. The box is too close to the camera."},
    {"TooFar", unseen(ViewFacts::Seen::TooFar),
     "What the camera sees: nothing. The box is beyond the far end of the view."},
    {"Behind", unseen(ViewFacts::Seen::Behind),
     "What the camera sees: nothing. The box is behind the camera."},
    {"OutOfView", unseen(ViewFacts::Seen::OutOfView),
     "What the camera sees: nothing. The box is out of view."},
    {"OutOfViewLeft", unseen(ViewFacts::Seen::OutOfView, -1, 0),
     "What the camera sees: nothing. The box is out of view to the left."},
    {"OutOfViewBelow", unseen(ViewFacts::Seen::OutOfView, 0, -1),
     "What the camera sees: nothing. The box is out of view below."},
    {"OutOfViewAboveRight", unseen(ViewFacts::Seen::OutOfView, 1, 1),
     "What the camera sees: nothing. The box is out of view above and to the right."},
};

// Names each run after its row instead of its index, as in
// Facts/DescriptionWords.SayWhatTheCameraSees/Top.
INSTANTIATE_TEST_SUITE_P(Facts, DescriptionWords, ::testing::ValuesIn(kWords),
                         [](const auto &row) { return std::string(row.param.name); });

// The key stands for the words: the window makes the text only when the key
// changes, so two facts in other words must never share one, and facts in the
// same words (the box moved a little) must.
TEST(DescriptionKeys, AreEqualExactlyWhenTheWordsAre)
{
    // No two rows of kWords have the same description, so on their own they would test equal keys
    // only by comparing a row with itself. The two rows added below each share their words with an
    // existing row.
    std::vector<WordsCase> cases(std::begin(kWords), std::end(kWords));
    // Pairs with TwoFaces: the middle moves to (0.515, 0.495), still in the centre, and the top's
    // share goes from 0.3 to 0.31, which changes no word.
    cases.push_back(
        {"CentredMovedALittle",
         drawn(0.2, 0.41, 0.39, 0.62, 0.6, {{BoxSide::Top, 0.31}, {BoxSide::Front, 0.69}}),
         "What the camera sees: the box in the centre, filling about 20% of the view, "
         "showing its front and top faces."});
    // Pairs with All, whose bounds and covered differ. As the words name no place here, the key
    // must not tell the two apart by anything it knows of the place.
    cases.push_back({"AllFromFarther", drawn(0.999, 0, 0, 1, 1, {{BoxSide::Front, 1}}),
                     "What the camera sees: the box filling all of the view" + kFront});
    for (const WordsCase &a : cases) {
        for (const WordsCase &b : cases) {
            // Comparing the two answers catches both errors: one key for different words would
            // leave an outdated text in the window, and different keys for the same words would
            // have it made again for nothing.
            EXPECT_EQ(descriptionKey(a.facts) == descriptionKey(b.facts),
                      a.description == b.description)
                << a.name << " and " << b.name;
        }
        // The text can be made from the key alone, so the key must carry everything the words
        // need.
        EXPECT_EQ(viewDescription(descriptionKey(a.facts)).toStdString(), a.description) << a.name;
    }
}

// --- Geometry -------------------------------------------------------------------

// The viewer's box and view: x and y from -2 to 2, z from 14 to 18; 529 x 377.
const BoxVolume kBox = boxVolume(MakeIntVector(-2, -2, -1), MakeIntVector(2, -2, -1),
                                 MakeIntVector(2, -2, 3), 4, {0, 0, 15});
// The 0.5 is how far the view reaches up and down at unit distance; sideways it is widened by
// 529/377 to about 0.70. Then come the front plane, the back plane and the size in pixels.
const ViewVolume kView{0.5, 1.0, 5000.0, 529, 377};

// The three corners give x from -2 to 2 and z from -1 to 3, the height of 4 takes y from -2 to 2,
// and the placement adds 15 to z, giving 14 to 18. These are whole numbers, so exact comparison
// holds.
TEST(BoxVolume, IsTheBoxAddBoxBuildsWhereItIsPlaced)
{
    EXPECT_EQ(kBox.min, glm::dvec3(-2, -2, 14));
    EXPECT_EQ(kBox.max, glm::dvec3(2, 2, 18));
}

// The camera is given as position, direction and up. A row that leaves out across and upDown
// expects both to be 0, as for a box straight behind, where no side is named.
struct GeometryCase
{
    const char *name;
    CameraPose camera;
    ViewFacts::Seen seen;
    int across = 0;
    int upDown = 0;
};

void PrintTo(const GeometryCase &c, std::ostream *os)
{
    *os << c.name;
}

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

INSTANTIATE_TEST_SUITE_P(Cameras, ViewGeometry, ::testing::ValuesIn(kGeometry),
                         [](const auto &row) { return std::string(row.param.name); });

// The camera looks from (5, 5, 9) straight at the box's centre, (0, 0, 16).
TEST(ViewGeometry, TheSidesTurnedToTheCameraTileWhatIsDrawn)
{
    // From above, right and in front: three sides, none overlapping another.
    const ViewFacts facts = viewFacts(kBox, {{5, 5, 9}, {-5, -5, 7}, kUp}, kView);
    // Stops here on failure, since the shares and bounds checked below mean something only for a
    // drawn box.
    ASSERT_EQ(facts.seen, ViewFacts::Seen::InView);
    double sum = 0;
    for (const double covers : facts.sideCovers)
        sum += covers;
    // A side facing away that was counted too, or two that overlapped, would push the sum above
    // covered. The comparison allows for the rounding of the additions.
    EXPECT_DOUBLE_EQ(sum, facts.covered);
    const auto shown = facts.shownSides();
    EXPECT_TRUE(shown[static_cast<std::size_t>(BoxSide::Front)]);
    EXPECT_TRUE(shown[static_cast<std::size_t>(BoxSide::Top)]);
    EXPECT_TRUE(shown[static_cast<std::size_t>(BoxSide::Right)]);
    EXPECT_FALSE(shown[static_cast<std::size_t>(BoxSide::Back)]);
    // The bounds are fractions of the view's width, so these two lines say that neither the left
    // nor the right edge of the view cuts the box.
    EXPECT_GT(facts.left, 0);
    EXPECT_LT(facts.right, 1);
}

TEST(ViewGeometry, AWideViewSeesFurtherSidewaysThanATallOne)
{
    // Ten units to the right, from 14 to 18 ahead: inside a 529-wide field (0.70 at
    // unit distance), not inside a square one (0.5).
    const CameraPose camera{{-12, 0, 0}, kAhead, kUp};
    // The box's nearest edge at the back is 10 to the side at 18 ahead, a slope of 0.56, inside
    // 0.70. At the front it is 10/14, or 0.71, just outside, so only the rear of the box reaches
    // into the view.
    EXPECT_EQ(viewFacts(kBox, camera, kView).seen, ViewFacts::Seen::InView);
    // Only the width changes, so the reach sideways falls to 0.5, below the 0.56 needed.
    EXPECT_EQ(viewFacts(kBox, camera, {0.5, 1.0, 5000.0, 377, 377}).seen,
              ViewFacts::Seen::OutOfView);
}

} // namespace
