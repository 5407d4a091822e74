// Gestures on the view through the window system, as the platform delivers a user's input:
// each step writes the nine spin edits, each changed one raising its own OnChange, and the
// camera takes them together and draws once. Nothing before the view can draw, after a
// failure, or while an arrow button is held.

#include "RecordingWindow.h"

#include <CaseName.h>
#include <EventCounter.h>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPointingDevice>
#include <ViewHand.h>
#include <camera/CameraValues.h>
#include <chrono>
#include <glm/geometric.hpp>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <qpa/qwindowsysteminterface.h>
#include <string>
#include <toolkit/SpinArrowButton.h>
#include <toolkit/TButton.h>
#include <toolkit/TSpinEdit.h>
#include <vector>

namespace {

using rows::PrintTo;

// The camera looking along +z from the origin, typed as a user types it: the front face
// is a square in the middle of the view.
const CameraValues kAhead{{0, 0, 0}, {0, 0, 10}, {0, 10, 0}};

class ViewGestures : public RecordingWindow
{
protected:
    void SetUp() override
    {
        RecordingWindow::SetUp();
        for (TSpinEdit *spin : spins())
            QObject::connect(spin, &TSpinEdit::OnChange, form.get(),
                             [this, spin] { ++m_changes[spin->objectName().toStdString()]; });
    }

    std::vector<TSpinEdit *> spins() const
    {
        return {form->sx, form->sy, form->sz, form->s1, form->s2,
                form->s3, form->s4, form->s5, form->s6};
    }

    // Shown, initialised, the camera as values says, and nothing counted yet.
    void showAt(const CameraValues &values)
    {
        show();
        if (values != CameraValues{}) {
            const int all[] = {values.position.x,  values.position.y,  values.position.z,
                               values.direction.x, values.direction.y, values.direction.z,
                               values.up.x,        values.up.y,        values.up.z};
            for (size_t i = 0; i < 9; ++i)
                spins()[i]->setText(QString::number(all[i]));
            form->UpdateCamera();
        }
        mark();
    }

    void mark()
    {
        m_mark = log->calls().size();
        m_changes.clear();
    }

    CameraValues shown() const
    {
        return {{form->sx->Value(), form->sy->Value(), form->sz->Value()},
                {form->s1->Value(), form->s2->Value(), form->s3->Value()},
                {form->s4->Value(), form->s5->Value(), form->s6->Value()}};
    }

    void send(const HandInput &input) { hand().send(input); }
    void send(const std::vector<HandInput> &inputs) { hand().send(inputs); }
    ViewHand &hand()
    {
        if (!m_hand)
            m_hand.emplace(form->dxdraw);
        return *m_hand;
    }

    // The view takes the keys on a click, as a user gives them to it.
    void focusTheView()
    {
        send({press({500, 350}), release({500, 350})});
        ASSERT_EQ(QApplication::focusWidget(), form->dxdraw);
        mark();
    }

    long rendersSince() const
    {
        long renders = 0;
        for (size_t i = m_mark; i < log->calls().size(); ++i)
            renders += log->calls()[i].text == "device1.Update()" ? 1 : 0;
        return renders;
    }

    // What the camera frame was given last since the mark: position, then orientation.
    std::vector<D3DVALUE> lastCameraCall(const std::string &operation) const
    {
        std::vector<D3DVALUE> values;
        for (size_t i = m_mark; i < log->calls().size(); ++i)
            if (log->calls()[i].text.rfind(camera() + "." + operation + "(", 0) == 0)
                values = log->calls()[i].value;
        return values;
    }

    long callsOf(const std::string &operation) const
    {
        long count = 0;
        for (size_t i = m_mark; i < log->calls().size(); ++i)
            count += log->calls()[i].text.rfind(camera() + "." + operation + "(", 0) == 0;
        return count;
    }

    int changesOf(const char *spin) const
    {
        const auto found = m_changes.find(spin);
        return found == m_changes.end() ? 0 : found->second;
    }

    std::map<std::string, int> m_changes;
    size_t m_mark = 0;
    std::optional<ViewHand> m_hand;
};

TEST_F(ViewGestures, ALeftDragTurnsTheCameraAboutTheBoxAndTheSpinEditsShowIt)
{
    // From the start: the controls all zero, the camera at (2, 7, 0) as the set-up left it.
    showAt({});
    send({press({264, 188}), moveTo({274, 188}), moveTo({304, 170}), release({304, 170})});
    const CameraValues after = shown();
    EXPECT_NE(after.position, glm::ivec3(0));
    EXPECT_EQ(form->sx->text(), QString::number(after.position.x));
    // The camera took what the spin edits show, in tenths.
    EXPECT_EQ(lastCameraCall("SetPosition"),
              (std::vector<D3DVALUE>{sceneValue(after.position.x), sceneValue(after.position.y),
                                     sceneValue(after.position.z)}));
    EXPECT_EQ(lastCameraCall("SetOrientation"),
              (std::vector<D3DVALUE>{sceneValue(after.direction.x), sceneValue(after.direction.y),
                                     sceneValue(after.direction.z), sceneValue(after.up.x),
                                     sceneValue(after.up.y), sceneValue(after.up.z)}));
    // Still as far from the box's centre (0, 0, 16) as (2, 7, 0) is.
    const glm::dvec3 offset = glm::dvec3(after.position) / 10.0 - glm::dvec3(0, 0, 16);
    EXPECT_NEAR(glm::length(offset), std::sqrt(4.0 + 49.0 + 256.0), 0.09);
    // Two motions, two pictures.
    EXPECT_EQ(rendersSince(), 2);
}

TEST_F(ViewGestures, EachStepWritesEveryChangedSpinEditOnceAndDrawsOnce)
{
    showAt({});
    std::vector<QString> before;
    for (TSpinEdit *spin : spins())
        before.push_back(spin->text());
    send({press({264, 188}), moveTo({300, 150})});
    // From all zero, seven of the nine change (the up vector is (0, 1000, 0)): seven
    // OnChange, one camera, one picture.
    int changed = 0;
    for (size_t i = 0; i < 9; ++i) {
        TSpinEdit *spin = spins()[i];
        const int expected = spin->text() != before[i] ? 1 : 0;
        changed += expected;
        EXPECT_EQ(changesOf(spin->objectName().toUtf8().constData()), expected)
            << spin->objectName().toStdString();
    }
    EXPECT_EQ(changed, 7);
    EXPECT_EQ(callsOf("SetPosition"), 1);
    EXPECT_EQ(callsOf("SetOrientation"), 1);
    EXPECT_EQ(rendersSince(), 1);

    // A turn across only: the typed-in-long up vector stays, the rest moves.
    mark();
    send(moveTo({320, 150}));
    EXPECT_EQ(changesOf("s4") + changesOf("s5") + changesOf("s6"), 0);
    EXPECT_EQ(changesOf("sx"), 1);
    EXPECT_EQ(rendersSince(), 1);
    send(release({320, 150}));
}

enum class Effect
{
    Nothing, // no value changes, nothing is drawn
    Turns,   // the camera goes round the box: its distance stays, its direction turns
    Moves,   // the camera goes sideways: its direction stays (within its rounding)
};

struct SequenceCase
{
    const char *name;
    std::vector<HandInput> inputs;
    Effect effect;
};

const SequenceCase kSequences[] = {
    {"APlainClick", {press({200, 150}), release({200, 150})}, Effect::Nothing},
    {"APressAndReleaseWithoutMotion",
     {press({200, 150}), moveTo({200, 150}), release({200, 150})},
     Effect::Nothing},
    {"ADoubleClick", {doubleClick({200, 150})}, Effect::Nothing},
    {"ARightClick",
     {press({200, 150}, Qt::RightButton), release({200, 150}, Qt::RightButton)},
     Effect::Nothing},
    {"AJitterUnderTwoPixels",
     {press({200, 150}), moveTo({201, 151}), moveTo({199, 150}), release({199, 150})},
     Effect::Nothing},
    {"AnotherButtonDrags",
     {press({200, 150}, Qt::BackButton), moveTo({260, 190}), release({260, 190}, Qt::BackButton)},
     Effect::Nothing},
    {"ALeftDrag", {press({200, 150}), moveTo({260, 190}), release({260, 190})}, Effect::Turns},
    {"AShiftLeftDrag",
     {press({200, 150}, Qt::LeftButton, Qt::ShiftModifier), moveTo({260, 190}),
      release({260, 190})},
     Effect::Moves},
    {"ARightDrag",
     {press({200, 150}, Qt::RightButton), moveTo({260, 190}), release({260, 190}, Qt::RightButton)},
     Effect::Moves},
    {"AMiddleDrag",
     {press({200, 150}, Qt::MiddleButton), moveTo({260, 190}),
      release({260, 190}, Qt::MiddleButton)},
     Effect::Moves},
    {"ShiftAfterThePressStillTurns",
     {press({200, 150}), key(Qt::Key_Shift, Qt::ShiftModifier), moveTo({260, 190}),
      release({260, 190})},
     Effect::Turns},
    // The window system gives a double click's second press as a double click.
    {"ADragFromADoubleClicksSecondPress",
     {press({200, 150}), release({200, 150}), press({200, 150}), moveTo({260, 190}),
      release({260, 190})},
     Effect::Turns},
};

class GestureSequence : public ViewGestures, public ::testing::WithParamInterface<SequenceCase>
{
};

TEST_P(GestureSequence, TurnsMovesOrLeavesTheCamera)
{
    showAt(kAhead);
    send(GetParam().inputs);
    const CameraValues after = shown();
    const glm::dvec3 position = glm::dvec3(after.position) / 10.0;
    const glm::dvec3 direction = glm::normalize(glm::dvec3(after.direction));
    switch (GetParam().effect) {
    case Effect::Nothing:
        EXPECT_EQ(after, kAhead);
        EXPECT_TRUE(m_changes.empty());
        EXPECT_EQ(rendersSince(), 0);
        break;
    case Effect::Turns:
        EXPECT_NEAR(glm::length(position - glm::dvec3(0, 0, 16)), 16, 0.09);
        EXPECT_LT(direction.z, std::cos(10 * 3.14159 / 180));
        EXPECT_EQ(rendersSince(), 1);
        break;
    case Effect::Moves:
        EXPECT_NE(after.position, kAhead.position);
        EXPECT_DOUBLE_EQ(position.z, 0) << "in the view's plane";
        EXPECT_GT(direction.z, std::cos(0.5 * 3.14159 / 180));
        EXPECT_EQ(after.up, kAhead.up);
        EXPECT_EQ(rendersSince(), 1);
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Sequences, GestureSequence, ::testing::ValuesIn(kSequences), CaseName());

TEST_F(ViewGestures, AFastDragBuildsNoBacklogOnlyThePictureOfItsLastMotionIsDrawn)
{
    showAt(kAhead);
    // The pictures' time stands still, a picture shown a moment ago: none is due by the
    // clock, only once the queue is handled.
    form->pictures().setClock([] { return std::chrono::steady_clock::time_point{}; });
    form->RenderAndPresent();
    send(press({100, 100}));
    mark();
    // Forty motions wait while the first is handled, as behind a slow picture.
    for (int i = 1; i <= 40; ++i)
        hand().queue(moveTo({100.0 + 5 * i, 100.0 + 2 * i}));
    QApplication::processEvents();
    EXPECT_EQ(callsOf("SetPosition"), 40) << "every motion moved the camera";
    EXPECT_EQ(rendersSince(), 1) << "only the last could be seen";
    const CameraValues fast = shown();
    EXPECT_EQ(lastCameraCall("SetPosition"),
              (std::vector<D3DVALUE>{sceneValue(fast.position.x), sceneValue(fast.position.y),
                                     sceneValue(fast.position.z)}));

    // As one slow motion straight there.
    send({key(Qt::Key_Escape), release({300, 180})});
    ASSERT_EQ(shown(), kAhead);
    send({press({100, 100}), moveTo({300, 180}), release({300, 180})});
    EXPECT_EQ(shown(), fast);
}

TEST_F(ViewGestures, EscapeDuringADragPutsTheSpinEditsBackAndTheRestOfTheDragDoesNothing)
{
    showAt(kAhead);
    send({press({200, 150}), moveTo({240, 170}), moveTo({280, 200})});
    ASSERT_NE(shown(), kAhead);
    mark();
    send(key(Qt::Key_Escape));
    EXPECT_EQ(shown(), kAhead);
    EXPECT_EQ(form->s3->text(), "10") << "as typed";
    EXPECT_EQ(rendersSince(), 1);
    EXPECT_EQ(lastCameraCall("SetPosition"), (std::vector<D3DVALUE>{0, 0, 0}));

    mark();
    send({moveTo({300, 220}), release({300, 220}), key(Qt::Key_Escape)});
    EXPECT_EQ(shown(), kAhead);
    EXPECT_EQ(rendersSince(), 0);
}

TEST_F(ViewGestures, EscapeFromTheStartPutsBackTheCameraTheSetUpLeft)
{
    // The controls at zero do not say where the camera is: Escape writes where it was.
    showAt({});
    send({press({200, 150}), moveTo({240, 170}), key(Qt::Key_Escape), release({240, 170})});
    EXPECT_EQ(shown(), (CameraValues{{20, 70, 0}, {0, 0, 1000}, {0, 1000, 0}}));
}

TEST_F(ViewGestures, TheViewTakesTheFocusOnAClickButIsNoTabStop)
{
    showAt(kAhead);
    EXPECT_EQ(QApplication::focusWidget(), form->Button1);
    send({press({100, 100}), release({100, 100})});
    EXPECT_EQ(QApplication::focusWidget(), form->dxdraw);
    EXPECT_EQ(form->dxdraw->focusPolicy(), Qt::ClickFocus);
}

struct KeyCase
{
    const char *name;
    std::vector<HandInput> keys;
    CameraValues expected;
};

// From kAhead: the camera 16 units before the box's centre, looking at it.
const KeyCase kKeys[] = {
    // Five degrees round the box, the box turning the way the arrow points; the direction
    // keeps the box's centre where it was from the position rounded to tenths.
    {"LeftTurns", {key(Qt::Key_Left)}, {{14, 0, 1}, {-88, 0, 996}, {0, 10, 0}}},
    {"RightTurns", {key(Qt::Key_Right)}, {{-14, 0, 1}, {88, 0, 996}, {0, 10, 0}}},
    {"UpTurns", {key(Qt::Key_Up)}, {{0, -14, 1}, {0, 88, 996}, {0, 10, 0}}},
    {"DownTurns", {key(Qt::Key_Down)}, {{0, 14, 1}, {0, -88, 996}, {0, 10, 0}}},
    {"KeypadArrowsTurn",
     {key(Qt::Key_Left, Qt::KeypadModifier)},
     {{14, 0, 1}, {-88, 0, 996}, {0, 10, 0}}},
    // Twenty pixels at the front face's depth, 14 units away: 0.74 units, to the nearest
    // tenth; the direction stays.
    {"ShiftLeftMoves", {key(Qt::Key_Left, Qt::ShiftModifier)}, {{7, 0, 0}, {0, 0, 10}, {0, 10, 0}}},
    {"ShiftUpMoves", {key(Qt::Key_Up, Qt::ShiftModifier)}, {{0, -7, 0}, {0, 0, 10}, {0, 10, 0}}},
    {"PlusNearer", {key(Qt::Key_Plus, Qt::ShiftModifier)}, {{0, 0, 16}, {0, 0, 10}, {0, 10, 0}}},
    {"EqualsNearer", {key(Qt::Key_Equal)}, {{0, 0, 16}, {0, 0, 10}, {0, 10, 0}}},
    {"KeypadPlusNearer",
     {key(Qt::Key_Plus, Qt::KeypadModifier)},
     {{0, 0, 16}, {0, 0, 10}, {0, 10, 0}}},
    {"MinusFarther", {key(Qt::Key_Minus)}, {{0, 0, -18}, {0, 0, 10}, {0, 10, 0}}},
    {"NearerThenFarther", {key(Qt::Key_Plus), key(Qt::Key_Minus)}, kAhead},
    // The set-up's camera; the up vector is the one the controls already give.
    {"HomeGoesBackToTheStart",
     {key(Qt::Key_Left), key(Qt::Key_Up), key(Qt::Key_Home)},
     {{20, 70, 0}, {0, 0, 1000}, {0, 10, 0}}},
    {"CtrlArrowsAreNotTheViews", {key(Qt::Key_Left, Qt::ControlModifier)}, kAhead},
    {"AltPlusIsNotTheViews", {key(Qt::Key_Plus, Qt::AltModifier)}, kAhead},
    {"LettersAreNotTheViews", {key(Qt::Key_A), key(Qt::Key_Space)}, kAhead},
    {"EscapeWithoutADragDoesNothing", {key(Qt::Key_Escape)}, kAhead},
};

class ViewKeys : public ViewGestures, public ::testing::WithParamInterface<KeyCase>
{
};

TEST_P(ViewKeys, WithTheFocusTurnMoveAndBringTheCameraNearer)
{
    showAt(kAhead);
    focusTheView();
    send(GetParam().keys);
    EXPECT_EQ(shown(), GetParam().expected);
    // A picture for each key that changed something.
    if (GetParam().expected == kAhead && GetParam().keys.size() == 1) {
        EXPECT_EQ(rendersSince(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, ViewKeys, ::testing::ValuesIn(kKeys), CaseName());

// Tab, and every other key the view does not take, goes on to the window as keys do.
TEST_F(ViewGestures, AKeyNotTheViewsGoesOnToTheWindow)
{
    showAt(kAhead);
    focusTheView();
    send(key(Qt::Key_Tab));
    EXPECT_NE(QApplication::focusWidget(), form->dxdraw) << "Tab moves the focus on";
    EXPECT_EQ(shown(), kAhead);
}

// What takes the hand away from the view in the middle of a drag: the drag ends there, and
// the view is free for the wheel afterwards.
enum class TakenBy
{
    ModalWindow, // the error box of a failed step, or any modal window: pointer and keys
    FocusGoing,  // the keys go elsewhere (another window, a shortcut)
};

struct InterruptionCase
{
    const char *name;
    TakenBy takenBy;
    bool byFinger; // a finger's drag or a button's
    // Another window is active: the drag's press gives the view no keys (a click into a
    // window the window manager has not yet raised).
    bool anotherWindowActive = false;
};

class DragInterrupted : public ViewGestures, public ::testing::WithParamInterface<InterruptionCase>
{
};

TEST_P(DragInterrupted, EndsTheDragAndLeavesTheViewFree)
{
    const InterruptionCase &c = GetParam();
    const std::unique_ptr<QPointingDevice> screen(
        QTest::createTouchDevice(QInputDevice::DeviceType::TouchScreen));
    showAt(kAhead);
    QWidget other;
    if (c.anotherWindowActive) {
        other.show();
        QApplication::setActiveWindow(&other);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    }
    if (c.byFinger) {
        QTest::touchEvent(form->dxdraw, screen.get()).press(0, {200, 150});
        QTest::touchEvent(form->dxdraw, screen.get()).move(0, {260, 190});
    } else {
        send({press({200, 150}), moveTo({260, 190})});
    }
    const CameraValues turned = shown();
    ASSERT_NE(turned, kAhead);
    if (c.takenBy == TakenBy::ModalWindow) {
        QDialog modal(form.get());
        modal.setModal(true);
        modal.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&modal));
    } else {
        form->Button1->setFocus(Qt::ActiveWindowFocusReason);
        // Still held, and moved on: nothing turns any more.
        if (c.byFinger)
            QTest::touchEvent(form->dxdraw, screen.get()).move(0, {300, 220});
        else
            send(moveTo({300, 220}));
        EXPECT_EQ(shown(), turned);
    }
    // Let go where the view does not see it.
    if (!c.byFinger)
        hand().letGo(Qt::LeftButton);
    QApplication::processEvents();
    send(wheel(120));
    EXPECT_EQ(shown().direction, turned.direction);
    EXPECT_NE(shown().position, turned.position) << "the wheel took the camera nearer";
}

const InterruptionCase kInterruptions[] = {
    {"AModalWindowEndsAButtonsDrag", TakenBy::ModalWindow, false},
    {"AModalWindowEndsAFingersDrag", TakenBy::ModalWindow, true},
    {"TheFocusGoingEndsAButtonsDrag", TakenBy::FocusGoing, false},
    {"AModalWindowEndsADragInAWindowNotActive", TakenBy::ModalWindow, false, true},
};

INSTANTIATE_TEST_SUITE_P(Interruptions, DragInterrupted, ::testing::ValuesIn(kInterruptions),
                         CaseName());

TEST_F(ViewGestures, WithoutTheFocusTheArrowsStepTheSpinEditThatHasIt)
{
    showAt(kAhead);
    form->sx->lineEdit()->setFocus();
    send(key(Qt::Key_Up));
    EXPECT_EQ(shown().position, glm::ivec3(1, 0, 0));
}

struct WheelCase
{
    const char *name;
    std::vector<HandInput> inputs;
    int sz;      // where the camera then stands on the z axis, in tenths
    int renders; // pictures drawn
};

// From kAhead, 16 units before the box's centre.
const WheelCase kWheels[] = {
    {"ANotchAwayBringsItATenthNearer", {wheel(120)}, 16, 1},
    {"ANotchTowardsTakesItFarther", {wheel(-120)}, -18, 1},
    {"ThreeNotchesInOneEventDrawOnce", {wheel(360)}, 43, 1},
    {"AHighResolutionWheelAddsUpToANotch", {wheel(30), wheel(30), wheel(30), wheel(30)}, 16, 1},
    {"TurningBackSpendsTheRestFirst", {wheel(60), wheel(-60), wheel(60)}, 0, 0},
    {"APinchApartBringsItNearer", {pinch(0.25)}, 32, 1},
    {"APinchTogetherTakesItFarther", {pinch(-0.2)}, -40, 1},
    // Never nearer the centre than the front plane, a unit, nor through it.
    {"NeverThroughTheCentre", std::vector<HandInput>(60, wheel(120)), 150, 26},
    {"AHugePinchStopsAUnitAway", {pinch(99.0)}, 150, 1},
};

class ViewWheel : public ViewGestures, public ::testing::WithParamInterface<WheelCase>
{
};

TEST_P(ViewWheel, BringsTheCameraNearerOrFartherAlongItsLineToTheBoxsCentre)
{
    showAt(kAhead);
    send(GetParam().inputs);
    EXPECT_EQ(shown(), (CameraValues{{0, 0, GetParam().sz}, kAhead.direction, kAhead.up}));
    EXPECT_EQ(rendersSince(), GetParam().renders);
}

INSTANTIATE_TEST_SUITE_P(Notches, ViewWheel, ::testing::ValuesIn(kWheels), CaseName());

TEST_F(ViewGestures, TwoFingersOnATouchScreenPinchAndOneTurns)
{
    showAt(kAhead);
    // The test's own, for this test alone.
    const std::unique_ptr<QPointingDevice> device(
        QTest::createTouchDevice(QInputDevice::DeviceType::TouchScreen));
    QPointingDevice *screen = device.get();
    // Spread from 100 to 200 pixels apart: the view shows twice as large, the camera half
    // as far from the centre.
    QTest::touchEvent(form->dxdraw, screen).press(0, {214, 188}).press(1, {314, 188});
    QTest::touchEvent(form->dxdraw, screen).move(0, {164, 188}).move(1, {364, 188});
    QTest::touchEvent(form->dxdraw, screen).release(0, {164, 188}).release(1, {364, 188});
    EXPECT_EQ(shown(), (CameraValues{{0, 0, 80}, kAhead.direction, kAhead.up}));

    mark();
    QTest::touchEvent(form->dxdraw, screen).press(0, {200, 150});
    QTest::touchEvent(form->dxdraw, screen).move(0, {260, 150});
    QTest::touchEvent(form->dxdraw, screen).release(0, {260, 150});
    EXPECT_NE(shown().direction, kAhead.direction) << "one finger turns";
    EXPECT_EQ(rendersSince(), 1);
}

// A touchpad's fingers move the pointer, scroll and pinch through events of their own (the
// window system's pointer: Qt makes no mouse events of its points): their points turn
// nothing.
TEST_F(ViewGestures, ATouchpadsFingersAreNoTouchScreens)
{
    showAt(kAhead);
    const std::unique_ptr<QPointingDevice> pad(QTest::createTouchDevice(
        QInputDevice::DeviceType::TouchPad,
        QInputDevice::Capability::Position | QInputDevice::Capability::MouseEmulation));
    QTest::touchEvent(form->dxdraw, pad.get()).press(0, {200, 150});
    QTest::touchEvent(form->dxdraw, pad.get()).move(0, {260, 150});
    QTest::touchEvent(form->dxdraw, pad.get()).release(0, {260, 150});
    EXPECT_EQ(shown(), kAhead);
    EXPECT_TRUE(m_changes.empty());
}

// The window system takes the touch back (a system gesture, another window): the finger's
// drag ends, and the next touch is a new one.
TEST_F(ViewGestures, ACancelledTouchEndsItsDragAndTheNextTouchTurnsAfresh)
{
    showAt(kAhead);
    const std::unique_ptr<QPointingDevice> device(
        QTest::createTouchDevice(QInputDevice::DeviceType::TouchScreen));
    QTest::touchEvent(form->dxdraw, device.get()).press(0, {200, 150});
    QTest::touchEvent(form->dxdraw, device.get()).move(0, {260, 150});
    const CameraValues turned = shown();
    ASSERT_NE(turned, kAhead);
    QWindowSystemInterface::handleTouchCancelEvent(form->windowHandle(), device.get());
    QWindowSystemInterface::flushWindowSystemEvents();
    mark();
    QTest::touchEvent(form->dxdraw, device.get()).press(0, {240, 150});
    QTest::touchEvent(form->dxdraw, device.get()).move(0, {300, 150});
    QTest::touchEvent(form->dxdraw, device.get()).release(0, {300, 150});
    EXPECT_NE(shown(), turned) << "the new touch turned the camera";
    EXPECT_EQ(rendersSince(), 1) << "its landing is no step of the drag before";
}

TEST_F(ViewGestures, NothingBeforeTheViewIsInitialised)
{
    form->dxdraw->setAutoInitialize(false);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    QApplication::processEvents();
    mark();
    send({press({200, 150}), moveTo({260, 190}), release({260, 190}), wheel(120), pinch(0.5)});
    send({key(Qt::Key_Left), key(Qt::Key_Home)});
    EXPECT_EQ(shown(), CameraValues{});
    EXPECT_TRUE(m_changes.empty());
    EXPECT_EQ(log->calls().size(), m_mark);
}

TEST_F(ViewGestures, NothingAfterAFailureAndNoMessage)
{
    m_driver->setLibraryMissing(true);
    EXPECT_THROW(form->dxdraw->Initialize(), std::exception);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    mark();
    send({press({200, 150}), moveTo({260, 190}), release({260, 190}), wheel(120), pinch(0.5)});
    send({key(Qt::Key_Left), key(Qt::Key_Home)});
    EXPECT_EQ(shown(), CameraValues{});
    EXPECT_TRUE(m_changes.empty());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(log->texts(), std::vector<std::string>{"driver.loadRetainedMode() failed"});
}

// A failed view takes none of the hand's input: each event goes on, as over any widget, to
// the window, the keys too once a click gave the view the focus.
TEST_F(ViewGestures, AfterAFailureEveryEventGoesOnToTheWindow)
{
    m_driver->setLibraryMissing(true);
    EXPECT_THROW(form->dxdraw->Initialize(), std::exception);
    form->show();
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    const QEvent::Type types[] = {QEvent::MouseButtonPress, QEvent::MouseMove,
                                  QEvent::MouseButtonRelease, QEvent::Wheel, QEvent::KeyPress};
    std::vector<std::unique_ptr<EventCounter>> reaching;
    for (const QEvent::Type type : types) {
        reaching.push_back(std::make_unique<EventCounter>(type));
        form->installEventFilter(reaching.back().get());
    }
    send({press({200, 150}), moveTo({260, 190}), release({260, 190}), wheel(120)});
    ASSERT_EQ(QApplication::focusWidget(), form->dxdraw) << "the click gave it the keys";
    send(key(Qt::Key_Left));
    for (std::size_t i = 0; i < reaching.size(); ++i)
        EXPECT_EQ(reaching[i]->count, 1) << "event type " << types[i];
    for (const auto &counter : reaching)
        form->removeEventFilter(counter.get());
}

// Lifting one finger of two, wherever the touch screen last saw it, is no step of the pinch.
TEST_F(ViewGestures, LiftingAFingerOfAPinchIsNoPinchStep)
{
    showAt(kAhead);
    const std::unique_ptr<QPointingDevice> device(
        QTest::createTouchDevice(QInputDevice::DeviceType::TouchScreen));
    QTest::touchEvent(form->dxdraw, device.get()).press(0, {214, 188}).press(1, {314, 188});
    QTest::touchEvent(form->dxdraw, device.get()).stationary(0).release(1, {414, 188});
    QTest::touchEvent(form->dxdraw, device.get()).release(0, {214, 188});
    EXPECT_EQ(shown(), kAhead);
    EXPECT_EQ(rendersSince(), 0);
}

TEST_F(ViewGestures, NothingWhileTheViewIsDisabledAndAgainOnceEnabled)
{
    showAt(kAhead);
    const std::unique_ptr<QPointingDevice> screen(
        QTest::createTouchDevice(QInputDevice::DeviceType::TouchScreen));
    form->dxdraw->setEnabled(false);
    send({press({200, 150}), moveTo({260, 190}), release({260, 190}), wheel(120), pinch(0.5)});
    QTest::touchEvent(form->dxdraw, screen.get()).press(0, {200, 150});
    QTest::touchEvent(form->dxdraw, screen.get()).move(0, {260, 150});
    QTest::touchEvent(form->dxdraw, screen.get()).release(0, {260, 150});
    EXPECT_EQ(shown(), kAhead);
    EXPECT_TRUE(m_changes.empty());

    form->dxdraw->setEnabled(true);
    send(wheel(120));
    EXPECT_NE(shown(), kAhead);
}

// A gesture goes from the camera in effect, as its frame says it is: a frame that cannot
// say, at the set-up (where the start camera for Home is taken) or now, is not guessed at.
TEST_F(ViewGestures, NothingWhileTheCameraFrameCannotSayWhereItIs)
{
    showAt(kAhead);
    *platform->rootFaults.framesRefuseReads = true;
    send({wheel(120), press({200, 150}), moveTo({260, 190}), release({260, 190})});
    EXPECT_EQ(shown(), kAhead);
    EXPECT_EQ(rendersSince(), 0);
    *platform->rootFaults.framesRefuseReads = false;
    send(wheel(120));
    EXPECT_NE(shown(), kAhead) << "once it says again";
}

TEST_F(ViewGestures, NothingWhenTheSetUpCouldNotTakeTheStartCamera)
{
    *platform->rootFaults.framesRefuseReads = true;
    show();
    *platform->rootFaults.framesRefuseReads = false;
    mark();
    send({wheel(120), pinch(0.5), press({200, 150}), moveTo({260, 190}), release({260, 190})});
    EXPECT_EQ(shown(), CameraValues{});
    EXPECT_TRUE(m_changes.empty());
    EXPECT_EQ(rendersSince(), 0);
}

TEST_F(ViewGestures, NothingWhileAnArrowButtonIsHeld)
{
    // Either arrow of any spin edit: here sz's, whose click steps the camera along z.
    for (const bool upwards : {true, false}) {
        showAt(kAhead);
        SpinArrowButton &arrow = upwards ? *form->sz->upButton() : *form->sz->downButton();
        QTest::mousePress(&arrow, Qt::LeftButton, {}, arrow.rect().center());
        ASSERT_TRUE(arrow.isDown());
        send({wheel(120), pinch(0.5)});
        EXPECT_EQ(shown(), kAhead) << (upwards ? "up" : "down");
        QTest::mouseRelease(&arrow, Qt::LeftButton, {}, arrow.rect().center());
        EXPECT_EQ(shown().position, glm::ivec3(0, 0, upwards ? 1 : -1)) << "the click's own step";
    }
}

} // namespace
