// An error raised inside each kind of the window's handlers, as the platform would raise
// it: the program's application object shows it in the error box once, the event's
// delivery goes on past the handler, a held arrow stops repeating, and the window stays
// usable.

#include "ErrorBoxCloser.h"
#include "RecordingWindow.h"

#include <CaseName.h>
#include <HandRests.h>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QTimerEvent>
#include <ViewHand.h>
#include <algorithm>
#include <display/TDXDraw.h>
#include <gtest/gtest.h>
#include <string>
#include <toolkit/Announcer.h>
#include <toolkit/SpinArrowButton.h>
#include <toolkit/TApplication.h>
#include <toolkit/TButton.h>
#include <toolkit/TSpinEdit.h>

namespace {

using rows::PrintTo;

class WindowBoundary : public RecordingWindow
{
protected:
    // How many lines of the log begin with prefix.
    long counted(const std::string &prefix) const
    {
        const auto all = log->texts();
        return std::count_if(all.begin(), all.end(),
                             [&](const std::string &line) { return line.rfind(prefix, 0) == 0; });
    }

    // The window renders and presents on a click, as a usable window does.
    void expectUsable()
    {
        const long updates = counted("device1.Update(");
        QTest::mouseClick(form->Button1, Qt::LeftButton);
        EXPECT_EQ(counted("device1.Update("), updates + 1) << "Render + Flip renders";
    }

    void expectOneBox(const ErrorBoxCloser &closer, const char *text)
    {
        ASSERT_EQ(closer.boxes(), 1);
        EXPECT_EQ(closer.shown()->text, text);
        EXPECT_EQ(closer.shown()->title, TApplication::currentTitle());
        EXPECT_EQ(closer.shown()->icon, QMessageBox::Critical);
        EXPECT_TRUE(closer.shown()->modal);
    }
};

class EachCameraControlFails : public WindowBoundary,
                               public ::testing::WithParamInterface<const char *>
{
};

TEST_P(EachCameraControlFails, TheBoxShowsOnceAndTheNextKeystrokeMovesTheCamera)
{
    show();
    auto *spin = form->findChild<TSpinEdit *>(GetParam());
    ASSERT_NE(spin, nullptr);
    // Connected after the window's own wiring: it runs only if the emission goes on.
    int laterSlots = 0;
    QObject::connect(spin, &TSpinEdit::OnChange, form.get(), [&] { ++laterSlots; });

    log->throwAt(camera() + ".SetPosition(", "Camera lost");
    ErrorBoxCloser closer;
    QTest::keyClick(spin->lineEdit(), Qt::Key_End);
    QTest::keyClick(spin->lineEdit(), Qt::Key_5);
    expectOneBox(closer, "Camera lost.");
    EXPECT_EQ(laterSlots, 1);
    EXPECT_EQ(spin->text(), "05") << "the edit itself stands";

    const long positions = counted(camera() + ".SetPosition(");
    QTest::keyClick(spin->lineEdit(), Qt::Key_1);
    EXPECT_EQ(counted(camera() + ".SetPosition("), positions + 1);
    EXPECT_EQ(log->texts().back(), "device1.Update()");
    EXPECT_EQ(closer.boxes(), 1);
}

INSTANTIATE_TEST_SUITE_P(Controls, EachCameraControlFails,
                         ::testing::Values("sx", "sy", "sz", "s1", "s2", "s3", "s4", "s5", "s6"),
                         [](const auto &testInfo) { return std::string(testInfo.param); });

TEST_F(WindowBoundary, AFailedRenderAndFlipShowsTheBoxOnceAndTheNextClickRenders)
{
    show();
    int laterSlots = 0;
    QObject::connect(form->Button1, &TButton::OnClick, form.get(), [&] { ++laterSlots; });
    log->throwAt("viewport1.Clear(", "Device lost");
    ErrorBoxCloser closer;
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    expectOneBox(closer, "Device lost.");
    EXPECT_EQ(laterSlots, 1);
    expectUsable();
    EXPECT_EQ(closer.boxes(), 1);
}

struct InitialisationCase
{
    const char *name;
    const char *failingCall;
    const char *message;
};

class SetUpHandlerFails : public WindowBoundary,
                          public ::testing::WithParamInterface<InitialisationCase>
{
};

TEST_P(SetUpHandlerFails, TheBoxShowsOnceAndTheViewStaysInitialisedAndUsable)
{
    const InitialisationCase &c = GetParam();
    log->throwAt(c.failingCall, c.message);
    ErrorBoxCloser closer;
    show();
    expectOneBox(closer, (std::string(c.message) + ".").c_str());
    EXPECT_EQ(form->dxdraw->state(), TDXDraw::State::Initialized);
    EXPECT_EQ(log->texts().back(), "surface1.clear()") << "the view was still cleared to black";
    EXPECT_EQ(counted("device1.SetRenderMode("), 1) << "the device set-up runs all the same";
    expectUsable();
    EXPECT_EQ(closer.boxes(), 1);
}

const InitialisationCase kInitialisationCases[] = {
    // The scene set-up's camera placement: the camera frame is frame2.
    {"OnInitialize", "frame2.SetPosition(", "Scene set-up failed"},
    {"OnInitializeSurface", "device1.SetRenderMode(", "Device set-up failed"},
};

INSTANTIATE_TEST_SUITE_P(Handlers, SetUpHandlerFails, ::testing::ValuesIn(kInitialisationCases),
                         CaseName());

// The box keeps its words and carries the cause for a screen reader; afterwards the view
// says that it could not start, why, and that Render + Flip does nothing, as news.
TEST_F(WindowBoundary, AFailedInitialisationShowsItsMessageOnceAndTheWindowGoesOn)
{
    m_driver->setLibraryMissing(true);
    ErrorBoxCloser closer;
    form->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->dxdraw->state() == TDXDraw::State::Failed; }));
    expectOneBox(closer, "librecording.so not loaded.");
    const std::string cause =
        "/recorded/librecording.so: cannot be opened: No such file or directory";
    EXPECT_EQ(closer.shown()->description.toStdString(), cause);
    ASSERT_TRUE(handRests(form.get()));
    EXPECT_EQ(form->dxdraw->accessibleDescription().toStdString(),
              "The view could not start: librecording.so not loaded. " + cause +
                  ". Render + Flip does nothing.");
    auto *announcer = form->dxdraw->findChild<Announcer *>();
    ASSERT_NE(announcer, nullptr);
    EXPECT_EQ(announcer->words(), form->dxdraw->accessibleDescription()) << "announced";

    // Failed for good: the controls do nothing and raise nothing.
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    QTest::keyClick(form->sx->lineEdit(), Qt::Key_5);
    EXPECT_EQ(log->texts(), std::vector<std::string>{"driver.loadRetainedMode() failed"});
    EXPECT_EQ(form->sx->text(), "05");
    EXPECT_EQ(closer.boxes(), 1);
}

TEST_F(WindowBoundary, AFailedRepeatedStepShowsTheBoxOnceAndTheRepeatStops)
{
    show();
    SpinArrowButton &up = *form->sx->upButton();
    QTest::mousePress(&up, Qt::LeftButton, {}, up.rect().center());
    const auto repeat = [&up] {
        QTimerEvent expiry(up.repeatTimer().timerId());
        QApplication::sendEvent(&up.repeatTimer(), &expiry);
    };
    repeat();
    EXPECT_EQ(form->sx->text(), "1");

    log->throwAt(camera() + ".SetPosition(", "Camera lost");
    ErrorBoxCloser closer;
    repeat();
    expectOneBox(closer, "Camera lost.");
    EXPECT_EQ(form->sx->text(), "2");
    EXPECT_FALSE(up.repeatTimer().isActive());
    EXPECT_FALSE(up.isDown());

    const long positions = counted(camera() + ".SetPosition(");
    QTest::mouseRelease(&up, Qt::LeftButton, {}, up.rect().center());
    EXPECT_EQ(counted(camera() + ".SetPosition("), positions) << "no step on the release";
    QTest::mouseClick(&up, Qt::LeftButton, {}, up.rect().center());
    EXPECT_EQ(form->sx->text(), "3");
    EXPECT_EQ(counted(camera() + ".SetPosition("), positions + 1);
    EXPECT_EQ(closer.boxes(), 1);
}

TEST_F(WindowBoundary, AFailedGestureStepShowsTheBoxOnceAndTheViewTakesNothingWhileItIsOpen)
{
    show();
    form->s3->setText("10");
    form->s5->setText("10");
    form->UpdateCamera();
    ViewHand hand(form->dxdraw);
    // Run inside the box's own event loop: a notch and a drag over the view meanwhile.
    bool boxOpen = false;
    long positionsWhileOpen = -1;
    QTimer::singleShot(0, [&] {
        boxOpen = QApplication::activeModalWidget() != nullptr;
        const long before = counted(camera() + ".SetPosition(");
        hand.send({wheel(120), press({200, 150}), moveTo({260, 190}), release({260, 190})});
        positionsWhileOpen = counted(camera() + ".SetPosition(") - before;
    });
    log->throwAt(camera() + ".SetPosition(", "Camera lost");
    ErrorBoxCloser closer;
    hand.send(wheel(120));
    expectOneBox(closer, "Camera lost.");
    EXPECT_TRUE(boxOpen);
    EXPECT_EQ(positionsWhileOpen, 0) << "a gesture moved the camera behind the box";
    EXPECT_EQ(form->sz->text(), "16") << "the step's values stand";

    expectUsable();
    // The camera stayed where it was: the next notch, from there, gives the values the
    // spin edits show, and the camera takes them; the one after goes on from there.
    const long positions = counted(camera() + ".SetPosition(");
    hand.send(wheel(120));
    EXPECT_EQ(form->sz->text(), "16");
    EXPECT_EQ(counted(camera() + ".SetPosition("), positions + 1);
    hand.send(wheel(120));
    EXPECT_EQ(form->sz->text(), "30");
    EXPECT_EQ(closer.boxes(), 1);
}

} // namespace
