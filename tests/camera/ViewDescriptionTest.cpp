// The view's description: the words for what the camera sees. The geometry is
// ViewFactsTest's; the pictures themselves are checked in ViewDescriptionGlTest.

#include <CaseName.h>
#include <camera/ViewDescription.h>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace {

using rows::PrintTo;

// --- Words ----------------------------------------------------------------------

// A box drawn on part of the view.
ViewFacts drawn(double covered, double left, double top, double right, double bottom,
                std::initializer_list<std::pair<BoxSide, double>> sides)
{
    // Only the fields set here differ from a default ViewFacts, so across and upDown keep their
    // defaults and the words cannot draw on a direction.
    ViewFacts facts;
    facts.seen = ViewFacts::Seen::InView;
    facts.covered = covered;
    facts.left = left;
    facts.top = top;
    facts.right = right;
    facts.bottom = bottom;
    // A share is a part of what is drawn, while sideCovers holds parts of the whole view, hence
    // the product: a top with share 0.3 of a box covering 0.2 is stored as 0.06. Shares should add
    // up to 1, so that the sides add up to covered as they do in facts from real geometry.
    for (const auto &[side, share] : sides)
        facts.sideCovers[static_cast<std::size_t>(side)] = share * covered;
    return facts;
}

// A box that is not drawn, with the reason and the way to it. The signs follow the rows below:
// across is -1 for left and 1 for right, upDown is -1 for below and 1 for above, and 0 leaves that
// direction out of the words.
ViewFacts unseen(ViewFacts::Seen seen, int across = 0, int upDown = 0)
{
    ViewFacts facts;
    facts.seen = seen;
    facts.across = across;
    facts.upDown = upDown;
    return facts;
}

// Varies the amount alone. The rectangle stays at 0.4 to 0.6 both ways even for a covered of 0.95,
// which no real view would give; that works because the words take the amount from covered and the
// place from the rectangle's middle.
ViewFacts centred(double covered)
{
    return drawn(covered, 0.4, 0.4, 0.6, 0.6, {{BoxSide::Front, 1}});
}

// Varies the place alone: covered stays at 0.05 whatever the rectangle's own area, so these rows
// all say "about 5%".
ViewFacts placed(double left, double top, double right, double bottom)
{
    return drawn(0.05, left, top, right, bottom, {{BoxSide::Front, 1}});
}

// One row of facts and the full text expected for them. The key test below also reads description
// as the measure of sameness: rows with equal text must have equal keys, so a careless copy of a
// text changes what that test demands.
struct WordsCase
{
    const char *name;
    ViewFacts facts;
    std::string description;
};

class DescriptionWords : public ::testing::TestWithParam<WordsCase>
{
};

TEST_P(DescriptionWords, SayWhatTheCameraSees)
{
    EXPECT_EQ(viewDescription(GetParam().facts).toStdString(), GetParam().description);
}

// Starts with the comma and ends with the full stop, so it closes a sentence as it stands. It has
// to be defined before kWords, whose rows are built from it during initialisation, and being a
// std::string it lets a plain literal be joined with +.
const std::string kFront = ", showing its front face.";

// The amounts sit on either side of each rounding step: 0.0049 is 0.49%, which rounds to nothing
// and reads "less than 1%", 0.005 rounds up to 1%, 0.0949 gives 9% and 0.095 gives 10%. From there
// 45.1% becomes 50%, 0.95 is "nearly all", and at 0.995 the place is dropped as well. Places come
// from the middle, with y growing downwards: 0.3 to 0.6 across has its middle at 0.45, in the
// central third, so that row reads "at the top" although its left edge lies in the left third.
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

// Each row runs as a test of its own, so one wrong phrase does not hide the others.
INSTANTIATE_TEST_SUITE_P(Facts, DescriptionWords, ::testing::ValuesIn(kWords), CaseName());

// The key stands for the words: the window makes the text only when the key
// changes, so two facts in other words must never share one, and facts in the
// same words (the box moved a little) must.
TEST(DescriptionKeys, AreEqualExactlyWhenTheWordsAre)
{
    // A copy, so that the rows added next take part in the key comparison without becoming word
    // tests of their own.
    std::vector<WordsCase> cases(std::begin(kWords), std::end(kWords));
    // No two rows of kWords share a text, so without added rows equal keys would be checked only
    // for a row against itself. This one pairs with TwoFaces: its middle moves from (0.5, 0.5) to
    // (0.515, 0.495) and the top's share from 0.3 to 0.31, yet neither crosses a limit that
    // changes a word.
    cases.push_back(
        {"CentredMovedALittle",
         drawn(0.2, 0.41, 0.39, 0.62, 0.6, {{BoxSide::Top, 0.31}, {BoxSide::Front, 0.69}}),
         "What the camera sees: the box in the centre, filling about 20% of the view, "
         "showing its front and top faces."});
    // Pairs with All: 0.999 and 0.995 both read "all of the view", and the differing rectangles
    // must not reach the key, because that text names no place.
    cases.push_back({"AllFromFarther", drawn(0.999, 0, 0, 1, 1, {{BoxSide::Front, 1}}),
                     "What the camera sees: the box filling all of the view" + kFront});
    for (const WordsCase &a : cases) {
        for (const WordsCase &b : cases) {
            // Comparing the two answers checks both directions at once. Equal keys for different
            // texts would leave an outdated text in the window, and different keys for the same
            // text would have it made again for nothing.
            EXPECT_EQ(descriptionKey(a.facts) == descriptionKey(b.facts),
                      a.description == b.description)
                << a.name << " and " << b.name;
        }
        // Here the text is made from the key alone, which shows that the key carries everything
        // the words need.
        EXPECT_EQ(viewDescription(descriptionKey(a.facts)).toStdString(), a.description) << a.name;
    }
}

} // namespace
