// The handler boundary: what a handler throws ends in the slot Qt called, the application
// object shows it in the error box once, and the event's delivery and the program go on.

#include "CaseName.h"
#include "ErrorBoxCloser.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimerEvent>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <toolkit/HandlerBoundary.h>
#include <toolkit/SpinArrowButton.h>
#include <toolkit/TApplication.h>
#include <toolkit/TButton.h>
#include <toolkit/TSpinEdit.h>

namespace {

using rows::PrintTo;

struct BoundaryCase
{
    const char *name;
    // Run inside runHandler, so whatever it throws must not reach the test body.
    std::function<void()> handler;
    QString expectedText; // empty: no box
};

class RunHandler : public ::testing::TestWithParam<BoundaryCase>
{
};

// The return value and the box are two views of one outcome: true goes with no box, false with
// exactly one. An empty expectedText therefore stands for both "returned" and "nothing shown".
TEST_P(RunHandler, ShowsWhatTheHandlerThrewOnceAndSaysWhetherItReturned)
{
    const BoundaryCase &c = GetParam();
    ErrorBoxCloser closer;
    const bool returned = runHandler(c.handler);
    EXPECT_EQ(returned, c.expectedText.isEmpty());
    if (c.expectedText.isEmpty()) {
        EXPECT_EQ(closer.boxes(), 0);
        // Without a box shown() holds no value, so the checks below must not be reached.
        return;
    }
    ASSERT_EQ(closer.boxes(), 1);
    EXPECT_EQ(closer.shown()->text, c.expectedText);
    EXPECT_EQ(closer.shown()->title, TApplication::currentTitle());
    EXPECT_EQ(closer.shown()->icon, QMessageBox::Critical);
    EXPECT_TRUE(closer.shown()->modal);
}

// An int has no what() to read, so the box falls back to fixed words. The text of a standard
// exception gets its full stop on the way to the box.
const BoundaryCase boundaryCases[] = {
    {"Returns", [] {}, ""},
    {"StandardException", [] { throw std::runtime_error("3D device not found"); },
     "3D device not found."},
    {"NotAStandardException", [] { throw 42; }, "Unknown error."},
};

INSTANTIATE_TEST_SUITE_P(Handlers, RunHandler, ::testing::ValuesIn(boundaryCases), CaseName());

// The box keeps the error's words, and carries the detail where a screen reader reads it;
// the detail is asked for only once the handler has thrown.
TEST(RunHandlerWithDetail, CarriesTheDetailBesideTheWordsOfTheError)
{
    // Counts the calls of detail, to show that a handler that returns never pays for making it.
    int asked = 0;
    const auto detail = [&] {
        ++asked;
        return QStringLiteral("eglCreateContext failed: EGL_BAD_MATCH");
    };
    {
        // Each block has a closer of its own, so the counts of boxes start from zero again.
        ErrorBoxCloser closer;
        EXPECT_TRUE(runHandler([] {}, detail));
        EXPECT_EQ(closer.boxes(), 0);
        EXPECT_EQ(asked, 0);
    }
    {
        ErrorBoxCloser closer;
        EXPECT_FALSE(
            runHandler([] { throw std::runtime_error("Necessary since DirectX 6"); }, detail));
        ASSERT_EQ(closer.boxes(), 1);
        EXPECT_EQ(closer.shown()->text, "Necessary since DirectX 6.");
        EXPECT_EQ(closer.shown()->description, "eglCreateContext failed: EGL_BAD_MATCH");
        EXPECT_EQ(asked, 1);
    }
    // Run after a box that carried a detail, this shows that the earlier detail does not stay
    // behind for the next error.
    ErrorBoxCloser plain;
    runHandler([] { throw std::runtime_error("3D device not found"); });
    ASSERT_EQ(plain.boxes(), 1);
    EXPECT_EQ(plain.shown()->description, "") << "no detail, none carried";
}

// A shown window with one spin edit and one button.
class Boundary : public ::testing::Test
{
protected:
    Boundary()
    {
        window.resize(200, 100);
        spin = new TSpinEdit(&window);
        button = new TButton(&window);
        button->move(100, 10);
        window.show();
    }

    QWidget window;
    TSpinEdit *spin; // owned by window
    TButton *button; // owned by window
};

TEST_F(Boundary, AThrowingHandlerEndsInItsSlotAndTheEventReachesTheOthers)
{
    int failing = 0;
    int others = 0;
    bool fail = true;
    // Connected before the second slot on purpose: Qt calls slots in the order they were
    // connected, so `others` can reach 1 only if the exception stopped short of the emission.
    connectHandler(spin, &TSpinEdit::OnChange, &window, [&](QObject *) {
        ++failing;
        if (fail)
            throw std::runtime_error("Camera lost");
    });
    QObject::connect(spin, &TSpinEdit::OnChange, &window, [&] { ++others; });

    ErrorBoxCloser closer;
    QTest::keyClick(spin->lineEdit(), Qt::Key_7);
    ASSERT_EQ(closer.boxes(), 1);
    EXPECT_EQ(closer.shown()->text, "Camera lost.");
    EXPECT_EQ(others, 1) << "the emission went on past the failed handler";
    EXPECT_EQ(spin->text(), "07");

    // The same handler now returns. Its count going to 2 shows that a failure does not disconnect
    // it, and the box count staying at 1 that no old error is shown again.
    fail = false;
    QTest::keyClick(spin->lineEdit(), Qt::Key_1);
    EXPECT_EQ(failing, 2);
    EXPECT_EQ(others, 2);
    EXPECT_EQ(closer.boxes(), 1);
}

TEST_F(Boundary, AFailedClickLeavesTheButtonUsable)
{
    int clicks = 0;
    connectHandler(button, &TButton::OnClick, &window, [&](QObject *sender) {
        EXPECT_EQ(sender, button);
        // Counted before the throw, so the failed click is number 1 and the next one returns
        // normally.
        if (++clicks == 1)
            throw std::runtime_error("Render failed");
    });
    ErrorBoxCloser closer;
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_EQ(closer.boxes(), 1);
    EXPECT_EQ(closer.shown()->text, "Render failed.");
    EXPECT_FALSE(button->isDown());

    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(closer.boxes(), 1);
}

TEST_F(Boundary, AnErrorInAnAutoRepeatedStepStopsTheRepeating)
{
    int steps = 0;
    // Throws at the second step only; the third, made by the click at the end, goes through.
    connectHandler(spin, &TSpinEdit::OnChange, &window, [&steps](QObject *) {
        if (++steps == 2)
            throw std::runtime_error("Step failed");
    });
    SpinArrowButton &up = *spin->upButton();
    QTest::mousePress(&up, Qt::LeftButton, {}, up.rect().center());
    // Made after the press, so the one box counted belongs to a repeated step and not to the
    // press.
    ErrorBoxCloser closer;

    // Expiries are sent by hand, so the test need not wait for the repeat delay. The bound of two
    // ends the loop even if the error failed to stop the timer.
    for (int expiry = 0; expiry < 2 && up.repeatTimer().isActive(); ++expiry) {
        QTimerEvent event(up.repeatTimer().timerId());
        QApplication::sendEvent(&up.repeatTimer(), &event);
    }

    // Asserted before the checks below, which read the value through the optional.
    ASSERT_TRUE(closer.shown().has_value()) << "no error box appeared";
    EXPECT_EQ(closer.boxes(), 1);
    EXPECT_EQ(closer.shown()->text, "Step failed.");
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(spin->text(), "2"); // the step had written its text before the handler failed
    EXPECT_FALSE(up.repeatTimer().isActive());
    EXPECT_FALSE(up.isDown());
    // The button is already up for the program while the mouse is still down; the late release
    // must not count as another step.
    QTest::mouseRelease(&up, Qt::LeftButton, {}, up.rect().center());
    EXPECT_EQ(steps, 2);

    // The next click steps once, as any click does.
    QTest::mouseClick(&up, Qt::LeftButton, {}, up.rect().center());
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(spin->text(), "3");
}

} // namespace
