// What is said of a burst of gestures on the view whose description stays in the same
// words: the gestures driven through CameraGestures from a camera looking at the box, the
// camera then placed as the spin edits say, the sentence read from where it began to where
// it ended.

#include <CameraGestures.h>
#include <CaseName.h>
#include <MoveConfirmation.h>
#include <gtest/gtest.h>
#include <scene/ViewerBox.h>
#include <string>
#include <vector>

namespace {

using rows::PrintTo;
using Kind = display::ViewGesture::Kind;

const BoxVolume kBox = kViewerBox.volume();
// Midpoint of the box's two corners; the distance in every expected sentence is measured to it.
const glm::dvec3 kCentre = (kBox.min + kBox.max) / 2.0;
const ViewVolume kView{0.5, 1.0, 5000.0, 529, 377};

// For gestures with no pointer position. The step counts x to the right and y downwards, so {0,
// -1} is an up key; kinds such as Home leave it zero.
display::ViewGesture gesture(Kind kind, QPoint step = {})
{
    display::ViewGesture g;
    g.kind = kind;
    g.step = step;
    return g;
}

display::ViewGesture drag(Kind kind, QPointF at, bool begins)
{
    display::ViewGesture g;
    g.kind = kind;
    // Half of the 529 by 377 view, rounded down. Every event of a drag repeats this point, and
    // only at moves.
    g.start = {264, 188};
    g.at = at;
    g.begins = begins;
    return g;
}

// The camera as the frame holds what the spin edits say.
CameraStart follow(const CameraValues &values)
{
    // The values go back through the scene's vectors, so the next gesture starts from what the
    // spin edits can hold and not from an exact result.
    const CameraPose frame{sceneVector(values.position), sceneVector(values.direction),
                           sceneVector(values.up)};
    return cameraStart(heldPose(frame), values);
}

struct BurstCase
{
    const char *name;
    std::vector<display::ViewGesture> gestures;
    std::string said;
};

class Confirmation : public ::testing::TestWithParam<BurstCase>
{
};

TEST_P(Confirmation, SaysWhatTheBurstDidAndHowFarTheCameraIs)
{
    // At the origin, looking along +z at the box's centre 16 units ahead.
    const CameraValues ahead{{0, 0, 0}, {0, 0, 1000}, {0, 1000, 0}};
    const CameraStart start = follow(ahead);
    // Built once from the starting pose, while now changes with each gesture.
    const CameraGestures::Scene scene{kBox, kView, start.pose};
    CameraGestures gestures;
    CameraStart now = start;
    std::uint8_t kinds = 0;
    MoveKind last = MoveKind::None;
    for (const display::ViewGesture &g : GetParam().gestures) {
        // A gesture that yields no values leaves the camera where it was.
        if (const auto values = gestures.step(g, now, scene))
            now = follow(*values);
        const MoveKind kind = moveKind(g.kind);
        // Skipped only after its step has been applied, so such a gesture still reaches
        // CameraGestures but neither adds to kinds nor replaces last.
        if (kind == MoveKind::None)
            continue;
        kinds |= static_cast<std::uint8_t>(kind);
        last = kind;
    }
    // Only the two ends of the burst are compared, which is why a left key and then a right key
    // read as "Not moved".
    EXPECT_EQ(moveConfirmation(kinds, last, start, now.pose, kCentre).toStdString(),
              GetParam().said);
}

// A drag is measured from its start, not from its previous event: 304 - 264 = 40 pixels give 20
// degrees, where adding up 20 and 40 would give 30. Nearer takes 16.0 to 14.4, a factor of 0.9;
// Farther divides by it, so two make 16 / 0.81 = 19.75, shown as 19.8.
const BurstCase kBursts[] = {
    {"LeftKey",
     {gesture(Kind::TurnKey, {-1, 0})},
     "Turned 5 degrees left; 16.0 units from the box's centre."},
    {"RightKeyTwice",
     {gesture(Kind::TurnKey, {1, 0}), gesture(Kind::TurnKey, {1, 0})},
     "Turned 10 degrees right; 15.9 units from the box's centre."},
    {"UpKey",
     {gesture(Kind::TurnKey, {0, -1})},
     "Turned 5 degrees up; 16.0 units from the box's centre."},
    {"DownThenLeft",
     {gesture(Kind::TurnKey, {0, 1}), gesture(Kind::TurnKey, {-1, 0})},
     "Turned 5 degrees left and 5 degrees down; 15.9 units from the box's centre."},
    {"ADragTurnsAsFarAsItWent",
     {drag(Kind::Turn, {284, 188}, true), drag(Kind::Turn, {304, 188}, false)},
     "Turned 20 degrees right; 16.0 units from the box's centre."},
    {"ThereAndBack",
     {gesture(Kind::TurnKey, {-1, 0}), gesture(Kind::TurnKey, {1, 0})},
     "Not moved; 16.0 units from the box's centre."},
    {"ShiftRight",
     {gesture(Kind::MoveKey, {1, 0})},
     "Moved 0.7 units right; 16.0 units from the box's centre."},
    {"ShiftUp",
     {gesture(Kind::MoveKey, {0, -1})},
     "Moved 0.7 units up; 16.0 units from the box's centre."},
    {"Nearer", {gesture(Kind::Nearer)}, "1.6 units nearer; 14.4 units from the box's centre."},
    {"FartherTwice",
     {gesture(Kind::Farther), gesture(Kind::Farther)},
     "3.8 units farther; 19.8 units from the box's centre."},
    {"TurnedAndNearer",
     {gesture(Kind::TurnKey, {1, 0}), gesture(Kind::Nearer)},
     "Moved; 14.4 units from the box's centre."},
    {"HomeLast",
     {gesture(Kind::TurnKey, {1, 0}), gesture(Kind::Home)},
     "Back at the start; 16.0 units from the box's centre."},
    {"EscapeDuringADrag",
     {drag(Kind::Turn, {304, 188}, true), gesture(Kind::Cancel), gesture(Kind::End)},
     "Back where the drag began; 16.0 units from the box's centre."},
};

// Each row runs as its own test with a new CameraGestures, so no unfinished drag reaches the next
// burst.
INSTANTIATE_TEST_SUITE_P(Bursts, Confirmation, ::testing::ValuesIn(kBursts), CaseName());

} // namespace
