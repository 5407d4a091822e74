// The view's input read as gesture steps, event by event, as a hand can give it: buttons,
// motion, the wheel, a pinch, fingers on a touch screen, keys and the view losing the
// pointer or the keyboard. Each row gives the steps it makes, in order, and whether a button
// or a finger is still down at its end.

#include "ViewGestures.h"

#include <CaseName.h>
#include <QPointF>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using display::ViewGesture;
using rows::PrintTo;

// One thing the hand does.
struct Input
{
    // The type decides which fields give() reads. Press uses button, modifiers and at; Move uses
    // held and at; Release uses button; Wheel uses amount; Pinch uses scale; Touch uses fingers;
    // Key uses amount and modifiers; Interrupt uses none. The other fields keep their defaults and
    // have no effect.
    enum class Type
    {
        Press,
        Move,
        Release,
        Wheel,
        Pinch,
        Touch,
        Key,
        Interrupt,
    };
    Type type;
    // The button that changed, for a press or release; held is the set that is down during a
    // motion.
    Qt::MouseButton button = Qt::NoButton;
    Qt::MouseButtons held{};
    Qt::KeyboardModifiers modifiers{};
    QPointF at{};
    std::vector<QPointF> fingers{};
    int amount = 0; // Wheel: the angle delta; Key: the key
    double scale = 1.0;
};

Input press(QPointF at, Qt::MouseButton button = Qt::LeftButton,
            Qt::KeyboardModifiers modifiers = {})
{
    // The values go by position in the order of Input's members, with {} standing for held.
    // Reordering the members means rewriting these lists.
    return {Input::Type::Press, button, {}, modifiers, at};
}
// Motion with the buttons held (the left alone unless said).
Input move(QPointF at, Qt::MouseButtons held = Qt::LeftButton)
{
    // A motion carries no modifiers, so whether a drag turns or moves has to be settled from the
    // press.
    return {Input::Type::Move, Qt::NoButton, held, {}, at};
}
Input release(Qt::MouseButton button = Qt::LeftButton)
{
    return {Input::Type::Release, button};
}
Input wheel(int angleDelta)
{
    Input input{Input::Type::Wheel};
    input.amount = angleDelta;
    return input;
}
Input pinch(double scale)
{
    Input input{Input::Type::Pinch};
    input.scale = scale;
    return input;
}
// Where each finger that is down is now.
Input touch(std::vector<QPointF> fingers)
{
    // The list is the full state and not a change, so touch({}) means that the last finger was
    // lifted.
    Input input{Input::Type::Touch};
    input.fingers = std::move(fingers);
    return input;
}
Input key(int key, Qt::KeyboardModifiers modifiers = {})
{
    Input input{Input::Type::Key};
    input.amount = key;
    input.modifiers = modifiers;
    return input;
}
Input interrupt()
{
    return {Input::Type::Interrupt};
}

// Default stream formatting drops trailing zeros, so 200.0 prints as "200" and 200.5 as "200.5".
// The expected strings in the table rely on this.
std::string pointText(QPointF p)
{
    std::ostringstream text;
    text << p.x() << "," << p.y();
    return text.str();
}

// A step as the table writes it: "Turn begins 200,150 > 260,190", "Wheel 120", "Pinch 2".
std::string stepText(const ViewGesture &step)
{
    std::ostringstream text;
    // Writes the kind's name, which is the whole text for steps such as End, Cancel, Nearer and
    // Home.
    display::PrintTo(step.kind, &text);
    switch (step.kind) {
    case ViewGesture::Kind::Turn:
    case ViewGesture::Kind::Move:
        // The start stays at the press point for the whole drag, so each step tells the full way
        // from there: "Turn 200,150 > 300,220" follows "Turn begins 200,150 > 260,190". The word
        // "begins" marks the first step of a drag.
        text << (step.begins ? " begins " : " ") << pointText(step.start) << " > "
             << pointText(step.at);
        break;
    case ViewGesture::Kind::Wheel:
        text << " " << step.wheel;
        break;
    case ViewGesture::Kind::Pinch:
        // The scale is relative to the step before, not to the start of the pinch. Fingers 100,
        // 200 and then 400 apart give "Pinch 2" twice.
        text << " " << step.scale;
        break;
    case ViewGesture::Kind::TurnKey:
    case ViewGesture::Kind::MoveKey:
        // A direction of one unit, with y growing downwards: Left is -1,0 and Down is 0,1.
        text << " " << step.step.x() << "," << step.step.y();
        break;
    default:
        break;
    }
    return text.str();
}

// Hands one input to the matching method. An input makes one step at most, and nullopt means that
// it made none.
std::optional<ViewGesture> give(display::ViewGestures &gestures, const Input &input)
{
    switch (input.type) {
    case Input::Type::Press:
        return gestures.press(input.button, input.modifiers, input.at);
    case Input::Type::Move:
        // The held buttons let a drag end when its release was never seen: a motion with NoButton
        // is expected to give "End".
        return gestures.move(input.held, input.at);
    case Input::Type::Release:
        return gestures.release(input.button);
    case Input::Type::Wheel:
        return gestures.wheel(input.amount);
    case Input::Type::Pinch:
        return gestures.pinch(input.scale);
    case Input::Type::Touch:
        // A second finger landing during a drag gives only "End". The pinch follows with the next
        // touch, which has an earlier distance to compare with.
        return gestures.touch(input.fingers);
    case Input::Type::Key:
        // Escape during a drag gives "Cancel" once; the later motion and release then give
        // nothing. Before the drag has begun it has no effect, and the drag can still start.
        return gestures.key(input.amount, input.modifiers);
    case Input::Type::Interrupt:
        return gestures.interrupt();
    }
    // The switch handles each enumerator and returns from it; this line covers the path after it,
    // which the compiler may otherwise warn about.
    return std::nullopt;
}

struct SequenceCase
{
    const char *name;
    std::vector<Input> inputs;
    std::vector<std::string> steps;
    // Also false after an interrupt, or after a motion without the drag's button, even though no
    // release was given.
    bool pressedAfter = false;
};

class ViewGestureSteps : public ::testing::TestWithParam<SequenceCase>
{
};

TEST_P(ViewGestureSteps, AreWhatTheHandDid)
{
    // Made afresh for each row, so no drag or pinch carries over from one sequence to the next.
    display::ViewGestures gestures;
    std::vector<std::string> steps;
    for (const Input &input : GetParam().inputs)
        if (const auto step = give(gestures, input))
            steps.push_back(stepText(*step));
    // The whole list is compared, so a missing, extra or misplaced step fails the row. Inputs that
    // made no step leave no trace in it.
    EXPECT_EQ(steps, GetParam().steps);
    EXPECT_EQ(gestures.pressed(), GetParam().pressedAfter);
}

// These stand above the table because it copies them while it is initialised, and objects in one
// file are initialised in the order written.
const QPointF A{200, 150}, B{260, 190}, C{300, 220}, D{320, 240};
// Each ordered comparison with NaN is false, so a plain check for scale <= 0 would let it through;
// a row covers it for that reason.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// A drag begins at 202,150 after a press at 200,150, but not at 201,151. Both have offsets adding
// up to 2, so the sum is not the measure. A pinch step is the new finger distance divided by the
// old: 100 to 0.5 gives 0.005, and 0.5 to 50 gives 100. Two fingers on one spot have distance 0
// and allow no ratio, so the first step comes from the two distances after that. A finger left
// over from a pinch turns nothing until all fingers have been lifted or an interrupt has come.
const SequenceCase kSequences[] = {
    // Buttons and motion.
    {"AClickIsNoGesture", {press(A), release()}, {}},
    {"BelowTheThresholdIsNoDrag", {press(A), move({201, 151}), release()}, {}},
    {"AtTheThresholdTheDragBegins",
     {press(A), move({202, 150}), release()},
     {"Turn begins 200,150 > 202,150", "End"}},
    {"ALeftDragTurns",
     {press(A), move(B), move(C), release()},
     {"Turn begins 200,150 > 260,190", "Turn 200,150 > 300,220", "End"}},
    {"ShiftAtThePressMoves",
     {press(A, Qt::LeftButton, Qt::ShiftModifier), move(B), release()},
     {"Move begins 200,150 > 260,190", "End"}},
    {"TheRightButtonMoves",
     {press(A, Qt::RightButton), move(B, Qt::RightButton), release(Qt::RightButton)},
     {"Move begins 200,150 > 260,190", "End"}},
    {"TheMiddleButtonMoves",
     {press(A, Qt::MiddleButton), move(B, Qt::MiddleButton), release(Qt::MiddleButton)},
     {"Move begins 200,150 > 260,190", "End"}},
    {"AnotherButtonDragsNothing",
     {press(A, Qt::BackButton), move(B, Qt::BackButton), release(Qt::BackButton)},
     {}},
    {"ASecondButtonDuringADragIsNoneOfIt",
     {press(A), move(B), press(B, Qt::RightButton), move(C, Qt::LeftButton | Qt::RightButton),
      release(Qt::RightButton), move(D), release()},
     {"Turn begins 200,150 > 260,190", "Turn 200,150 > 300,220", "Turn 200,150 > 320,240", "End"}},
    {"ReleasingAnotherButtonEndsNothing",
     {press(A), move(B), release(Qt::RightButton)},
     {"Turn begins 200,150 > 260,190"},
     true},
    {"AMotionWithoutTheDragsButtonEndsIt",
     {press(A), move(B), move(C, Qt::NoButton), move(D)},
     {"Turn begins 200,150 > 260,190", "End"}},
    {"BackToThePressPointIsAStep",
     {press(A), move(B), move(A), release()},
     {"Turn begins 200,150 > 260,190", "Turn 200,150 > 200,150", "End"}},
    {"TheSameSpotAgainIsNoStep",
     {press(A), move(B), move(B), release()},
     {"Turn begins 200,150 > 260,190", "End"}},
    {"TheWheelDuringADragIsNoneOfIt",
     {press(A), move(B), wheel(120), release(), wheel(120)},
     {"Turn begins 200,150 > 260,190", "End", "Wheel 120"}},
    {"AWheelThatDidNotTurnIsNothing", {wheel(0)}, {}},
    // Escape.
    {"EscapeCancelsTheRestOfTheDrag",
     {press(A), move(B), key(Qt::Key_Escape), move(C), release(), key(Qt::Key_Escape)},
     {"Turn begins 200,150 > 260,190", "Cancel"}},
    {"EscapeBeforeTheDragBeganCancelsNothing",
     {press(A), key(Qt::Key_Escape), move(B), release()},
     {"Turn begins 200,150 > 260,190", "End"}},
    {"EscapeTwiceCancelsOnce",
     {press(A), move(B), key(Qt::Key_Escape), key(Qt::Key_Escape), release()},
     {"Turn begins 200,150 > 260,190", "Cancel"}},
    {"KeysDuringADragAreNoneOfIt",
     {press(A), move(B), key(Qt::Key_Left), key(Qt::Key_Plus), release()},
     {"Turn begins 200,150 > 260,190", "End"}},
    // The view losing the pointer or the keyboard.
    {"AnInterruptEndsTheDrag",
     {press(A), move(B), interrupt(), move(C), wheel(120)},
     {"Turn begins 200,150 > 260,190", "End", "Wheel 120"}},
    {"AnInterruptAfterTheReleaseEndsNothingMore",
     {press(A), move(B), release(), interrupt()},
     {"Turn begins 200,150 > 260,190", "End"}},
    {"AnInterruptBeforeTheDragBeganEndsNothingThatShows", {press(A), interrupt(), move(B)}, {}},
    // A touchpad's pinch.
    {"APinchApart", {pinch(2.0)}, {"Pinch 2"}},
    {"APinchOfScaleOneIsNothing", {pinch(1.0)}, {}},
    {"APinchOfScaleZeroOrBelowOrNoneIsNothing", {pinch(0.0), pinch(-1.0), pinch(kNaN)}, {}},
    {"APinchDuringADragIsNoneOfIt",
     {press(A), move(B), pinch(2.0)},
     {"Turn begins 200,150 > 260,190"},
     true},
    // Fingers on a touch screen.
    {"OneFingerTurns",
     {touch({A}), touch({B}), touch({})},
     {"Turn begins 200,150 > 260,190", "End"}},
    {"ASecondFingerEndsTheDragAndTwoPinch",
     {touch({A}), touch({B}), touch({B, {360, 190}}), touch({B, {460, 190}})},
     {"Turn begins 200,150 > 260,190", "End", "Pinch 2"}},
    {"EachPinchStepIsFromTheOneBefore",
     {touch({B, {360, 190}}), touch({B, {460, 190}}), touch({B, {660, 190}})},
     {"Pinch 2", "Pinch 2"}},
    {"FingersLandingTogetherPinchOnceApart",
     {touch({A, A}), touch({A, {300, 150}}), touch({A, {400, 150}})},
     {"Pinch 2"}},
    {"FingersAlmostTogetherStillPinch",
     {touch({A, {300, 150}}), touch({A, {200.5, 150}}), touch({A, {250, 150}})},
     {"Pinch 0.005", "Pinch 100"}},
    {"TwoFingersAtOncePinch",
     {touch({A, {300, 150}}), touch({{150, 150}, {350, 150}}), touch({})},
     {"Pinch 2"}},
    {"OneFingerLeftOfAPinchTurnsNothing",
     {touch({A, {300, 150}}), touch({A}), touch({B}), touch({}), touch({C}), touch({D})},
     {"Turn begins 300,220 > 320,240"},
     true},
    {"AFingerWhileTheMouseDragsWaits",
     {press(A), move(B), touch({C}), touch({D}), release(), touch({})},
     {"Turn begins 200,150 > 260,190", "End"}},
    {"ATouchInterruptedEndsAndTheNextBeginsAfresh",
     {touch({A}), touch({B}), interrupt(), touch({C}), touch({D})},
     {"Turn begins 200,150 > 260,190", "End", "Turn begins 300,220 > 320,240"},
     true},
    {"APinchInterruptedEndsAndOneFingerThenTurns",
     {touch({A, {300, 150}}), interrupt(), touch({C}), touch({D}), touch({})},
     {"Turn begins 300,220 > 320,240", "End"}},
    // Keys.
    {"TheArrowsTurn",
     {key(Qt::Key_Left), key(Qt::Key_Right), key(Qt::Key_Up), key(Qt::Key_Down)},
     {"TurnKey -1,0", "TurnKey 1,0", "TurnKey 0,-1", "TurnKey 0,1"}},
    {"ShiftAndTheArrowsMove",
     {key(Qt::Key_Left, Qt::ShiftModifier), key(Qt::Key_Down, Qt::ShiftModifier)},
     {"MoveKey -1,0", "MoveKey 0,1"}},
    {"NearerFartherAndHome",
     {key(Qt::Key_Plus, Qt::ShiftModifier), key(Qt::Key_Equal), key(Qt::Key_Minus),
      key(Qt::Key_Home)},
     {"Nearer", "Nearer", "Farther", "Home"}},
    {"NoneWithCtrlAltOrMetaOrShiftHome",
     {key(Qt::Key_Left, Qt::ControlModifier), key(Qt::Key_Plus, Qt::AltModifier),
      key(Qt::Key_Minus, Qt::MetaModifier), key(Qt::Key_Home, Qt::ShiftModifier)},
     {}},
    {"OtherKeysAreNotTheViews", {key(Qt::Key_Tab), key(Qt::Key_A), key(Qt::Key_Escape)}, {}},
};

// Each row runs as a test of its own, so one failing sequence does not stop the others. Google
// Test needs the names made by the last argument to be unique within the suite.
INSTANTIATE_TEST_SUITE_P(Sequences, ViewGestureSteps, ::testing::ValuesIn(kSequences), CaseName());

} // namespace
