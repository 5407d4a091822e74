// The window's tooltips: the orientation controls name a fault of their values
// while there is one, and the view names its state and device, then its gestures.

#include "RecordingWindow.h"

#include <AskedToolTip.h>
#include <CaseName.h>
#include <EventCounter.h>
#include <QAccessible>
#include <QEvent>
#include <QLineEdit>
#include <array>
#include <chrono>
#include <string>
#include <toolkit/TButton.h>
#include <toolkit/TSpinEdit.h>

using namespace std::chrono_literals;

namespace {

using rows::PrintTo;

// What the window explains: tooltips and accessible text.
using ExplainingWindow = RecordingWindow;

const char kZeroDirection[] = "The direction is zero: the camera keeps its last orientation.";
const char kZeroUp[] = "The up vector is zero: the camera keeps its last orientation.";
const char kParallel[] =
    "The up vector is parallel to the direction: the camera keeps its last orientation.";

struct OrientationCase
{
    const char *name;
    std::array<const char *, 6> texts; // s1 ... s6
    const char *direction;             // what s1 ... s3 say
    const char *up;                    // what s4 ... s6 say
};

const OrientationCase kOrientationCases[] = {
    {"DefaultOrientation", {"0", "0", "10", "0", "10", "0"}, "", ""},
    {"AnyUpOffTheDirection", {"3", "-4", "5", "1", "1", "1"}, "", ""},
    // The only fault: every control names it.
    {"ZeroDirection", {"0", "0", "0", "0", "10", "0"}, kZeroDirection, kZeroDirection},
    {"UnreadableDirectionReadsAsZero",
     {"x", "-", "", "0", "10", "0"},
     kZeroDirection,
     kZeroDirection},
    // Each vector's controls speak of their own.
    {"BothZero", {"0", "0", "0", "0", "0", "0"}, kZeroDirection, kZeroUp},
    {"ZeroUp", {"0", "0", "10", "0", "0", "0"}, kZeroUp, kZeroUp},
    {"UpAlongTheDirection", {"1", "2", "3", "2", "4", "6"}, kParallel, kParallel},
    {"UpAgainstTheDirection", {"0", "0", "10", "0", "0", "-1"}, kParallel, kParallel},
    {"NearlyParallelAtTheLargestValues",
     {"2147483647", "0", "0", "2147483647", "1", "0"},
     kParallel,
     kParallel},
};

class OrientationToolTip : public ExplainingWindow,
                           public ::testing::WithParamInterface<OrientationCase>
{
};

TEST_P(OrientationToolTip, NamesTheFaultOnEveryOrientationControlAndOnlyThere)
{
    show();
    const OrientationCase &c = GetParam();
    TSpinEdit *orientation[] = {form->s1, form->s2, form->s3, form->s4, form->s5, form->s6};
    // From a sound orientation, so that each case's tooltip is set anew.
    const std::array<const char *, 6> sound{"0", "0", "10", "0", "10", "0"};
    for (size_t i = 0; i < 6; ++i)
        orientation[i]->setText(sound[i]);
    form->UpdateCamera();
    for (size_t i = 0; i < 6; ++i)
        orientation[i]->setText(c.texts[i]);
    form->UpdateCamera();

    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(orientation[i]->toolTip().toStdString(), i < 3 ? c.direction : c.up)
            << orientation[i]->objectName().toStdString();
    for (TSpinEdit *spin : {form->sx, form->sy, form->sz})
        EXPECT_TRUE(spin->toolTip().isEmpty()) << spin->objectName().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Values, OrientationToolTip, ::testing::ValuesIn(kOrientationCases),
                         CaseName());

TEST_F(ExplainingWindow, OrientationToolTipsFollowTheUsersEditsAndClearOnceSound)
{
    // The controls start at zero: the camera keeps its orientation from the start.
    EXPECT_EQ(form->s1->toolTip(), kZeroDirection);
    EXPECT_EQ(form->s4->toolTip(), kZeroUp);
    show();
    const auto type = [](TSpinEdit *spin, Qt::Key key) {
        QTest::keyClick(spin->lineEdit(), Qt::Key_End);
        QTest::keyClick(spin->lineEdit(), key);
    };
    type(form->s3, Qt::Key_1); // direction (0, 0, 0.1), up zero
    EXPECT_EQ(form->s6->toolTip(), kZeroUp);
    type(form->s6, Qt::Key_2); // up (0, 0, 0.2) along the direction
    EXPECT_EQ(form->s1->toolTip(), kParallel);
    type(form->s5, Qt::Key_1); // up (0, 0.1, 0.2)
    EXPECT_EQ(form->s2->toolTip(), "");
    QTest::keyClick(form->s5->lineEdit(), Qt::Key_Up); // a step keeps it sound
    EXPECT_EQ(form->s4->toolTip(), "");
    QTest::keyClick(form->s3->lineEdit(), Qt::Key_Down); // direction back to zero
    EXPECT_EQ(form->s5->toolTip(), kZeroDirection);
}

// Qt sends ToolTipChange on every setToolTip call, even when the text is the same, so the count
// catches a tooltip that is needlessly set again, which comparing texts would miss.
TEST_F(ExplainingWindow, RendersSetNoTooltipWhileTheFaultStaysTheSame)
{
    show();
    EventCounter changes(QEvent::ToolTipChange);
    form->s1->installEventFilter(&changes);
    form->sx->setText("5");
    form->UpdateCamera();
    form->s4->setText("7"); // an up vector, but the direction still zero
    form->UpdateCamera();
    EXPECT_EQ(changes.count, 0);
    form->s2->setText("7"); // direction (0, 0.7, 0), up (0.7, 0, 0): sound
    form->UpdateCamera();
    // The first update clears the tooltip and is the one change counted; this second one finds the
    // orientation still sound and must add none.
    form->UpdateCamera();
    EXPECT_EQ(changes.count, 1);
    EXPECT_EQ(form->s1->toolTip(), "");
}

// What the view says of its gestures, in its tooltip once it can be used and as its
// accessible help.
const char kViewUse[] =
    "Drag to turn the camera around the box; drag with Shift held, or with the right or "
    "middle button, to move it sideways; turn the wheel or pinch to bring it nearer or "
    "farther. Esc during a drag puts the camera back. Once the view has the keys (a click, or "
    "F6): the arrow keys turn the camera, Shift and the arrow keys move it, + and - bring it "
    "nearer and farther, Home puts it back where it started; F6 again goes back to the "
    "controls. The nine spin edits follow each move.";

TEST_F(ExplainingWindow, TheViewNamesItsStateThenTheRecordingDeviceThenItsGestures)
{
    // Before the window is shown the tooltip gives the state alone, without the gestures, while
    // the accessible help has them from the start.
    EXPECT_EQ(askedToolTip(*form->dxdraw), "Not initialised yet.");
    EXPECT_EQ(
        QAccessible::queryAccessibleInterface(form->dxdraw)->text(QAccessible::Help).toStdString(),
        kViewUse);
    show();
    const std::string use = std::string("\n\n") + kViewUse;
    EXPECT_EQ(askedToolTip(*form->dxdraw),
              "Device: recording (software)\nDepth buffer: 24-bit\nLast render: none yet" + use);

    auto clock = std::chrono::steady_clock::time_point{} + 1s;
    // Each reading of this clock is 1200 microseconds after the one before, so a render timed by
    // two successive readings takes exactly 1.2 ms, whatever the speed of the machine. The lambda
    // holds the local clock by reference so that the time goes on from call to call.
    form->dxdraw->setRenderClock([&clock] {
        clock += 1200us;
        return clock;
    });
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    EXPECT_EQ(askedToolTip(*form->dxdraw),
              "Device: recording (software)\nDepth buffer: 24-bit\nLast render: 1.2 ms" + use);
}

TEST_F(ExplainingWindow, AfterAFailureTheViewNamesItWithTheMessageShown)
{
    m_driver->setLibraryMissing(true);
    std::string shown;
    try {
        // Initialize() is called directly, not through show(), so that the exception reaches this
        // test and its text can be compared with the tooltip. If nothing were thrown, shown would
        // stay empty and the next check would fail.
        form->dxdraw->Initialize();
    } catch (const std::exception &error) {
        shown = error.what();
    }
    EXPECT_EQ(shown, m_driver->libraryFileName() + " not loaded");
    const std::string toolTip = "Initialisation failed: " + shown + "\n/recorded/" +
                                m_driver->libraryFileName() +
                                ": cannot be opened: No such file or directory";
    EXPECT_EQ(askedToolTip(*form->dxdraw), toolTip);
    // A click on a view that has failed must neither replace the reason with another one nor bring
    // back the text of a usable view.
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    EXPECT_EQ(askedToolTip(*form->dxdraw), toolTip);
}

} // namespace
