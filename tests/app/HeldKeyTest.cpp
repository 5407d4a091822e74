// The window under a held key: the steps reach it through the window system's queue, as a
// fast key repeat delivers them. Every step changes sx, raises its OnChange and moves the
// camera; a picture is drawn only where it can be seen: once the queued input has been
// handled, or when the last picture is a refresh period old. Only the present that finds
// no further input queued waits for the vertical blank, so the view is never more than a
// frame behind the controls, and a close behind the keys is not held up.

#include "RecordingWindow.h"

#include <QApplication>
#include <QLineEdit>
#include <QWindow>
#include <chrono>
#include <gtest/gtest.h>
#include <qpa/qwindowsysteminterface.h>
#include <toolkit/TSpinEdit.h>

using namespace std::chrono_literals;

namespace {

using Queue = QWindowSystemInterface;

class HeldKey : public RecordingWindow
{
protected:
    void SetUp() override
    {
        RecordingWindow::SetUp();
        show();
        form->sx->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return form->sx->lineEdit()->hasFocus(); }));
        QApplication::processEvents();
        // The pictures' time is the test's: it moves only when a test moves it.
        form->pictures().setClock([this] { return m_now; });
        form->pictures().setRefreshPeriod([] { return 15ms; });
        QObject::connect(form->sx, &TSpinEdit::OnChange, form.get(), [this] { ++m_changes; });
        // A picture shown just now to start from.
        form->RenderAndPresent();
        platform->sleeps.clear();
        m_mark = log->texts().size();
    }

    // Queues count presses of key for the window, as the platform queues a held key's
    // repeats; the release, when asked for, follows the last.
    void queueKeys(Qt::Key key, int count, bool release = false)
    {
        for (int i = 0; i < count; ++i)
            Queue::handleKeyEvent<Queue::AsynchronousDelivery>(form->windowHandle(),
                                                               QEvent::KeyPress, key, {});
        if (release)
            Queue::handleKeyEvent<Queue::AsynchronousDelivery>(form->windowHandle(),
                                                               QEvent::KeyRelease, key, {});
    }

    // How many times the camera moved since the mark.
    long cameraMoves() const
    {
        const auto calls = callsSince(m_mark);
        return std::count_if(calls.begin(), calls.end(), [&](const std::string &call) {
            return call.rfind(camera() + ".SetPosition(", 0) == 0;
        });
    }

    // The camera's x in each picture drawn since the mark.
    std::vector<float> picturesOfX() const
    {
        std::vector<float> xs;
        float x = 0;
        for (size_t i = m_mark; i < log->calls().size(); ++i) {
            const recording::Call &call = log->calls()[i];
            if (call.text.rfind(camera() + ".SetPosition(", 0) == 0)
                x = call.value.at(0);
            else if (call.text == "device1.Update()")
                xs.push_back(x);
        }
        return xs;
    }

    std::chrono::steady_clock::time_point m_now{};
    int m_changes = 0;
    size_t m_mark = 0;
};

TEST_F(HeldKey, EveryQueuedStepMovesTheCameraAndOnlyTheLastIsDrawn)
{
    queueKeys(Qt::Key_Up, 12);
    QApplication::processEvents();
    EXPECT_EQ(form->sx->Value(), 12);
    EXPECT_EQ(m_changes, 12);
    EXPECT_EQ(cameraMoves(), 12);
    EXPECT_EQ(picturesOfX(), std::vector<float>{1.2f});
    EXPECT_EQ(platform->sleeps.size(), 1u) << "the last step found nothing queued and waited";
    EXPECT_FALSE(form->pictures().owed());
}

TEST_F(HeldKey, APictureOwedBehindAReleaseIsDrawnOnceTheQueueIsHandled)
{
    // The step finds its release waiting; the release changes nothing.
    queueKeys(Qt::Key_Down, 1, true);
    QApplication::processEvents();
    EXPECT_EQ(form->sx->Value(), -1);
    EXPECT_EQ(cameraMoves(), 1);
    EXPECT_TRUE(picturesOfX().empty());
    EXPECT_TRUE(form->pictures().owed());

    // The next pass of the event loop, with nothing queued, draws it; late already, and
    // asked for with input waiting, it is shown without waiting for the vertical blank.
    QApplication::processEvents();
    EXPECT_EQ(picturesOfX(), std::vector<float>{-0.1f});
    EXPECT_FALSE(form->pictures().owed());
    EXPECT_TRUE(platform->sleeps.empty());

    // A step with nothing behind it is drawn at once, in step with the screen.
    queueKeys(Qt::Key_Down, 1);
    QApplication::processEvents();
    EXPECT_EQ(picturesOfX(), (std::vector<float>{-0.1f, -0.2f}));
    EXPECT_EQ(platform->sleeps.size(), 1u);
}

TEST_F(HeldKey, InputThatNeverPausesStillShowsAPictureEveryRefresh)
{
    // Each step takes a third of the refresh period.
    QObject::connect(form->sx, &TSpinEdit::OnChange, form.get(), [this] { m_now += 5ms; });
    queueKeys(Qt::Key_Up, 12);
    QApplication::processEvents();
    EXPECT_EQ(m_changes, 12);
    // Steps 4, 7 and 10 come a period after the picture before; 12 is the last.
    EXPECT_EQ(picturesOfX(), (std::vector<float>{0.4f, 0.7f, 1.0f, 1.2f}));
    EXPECT_EQ(platform->sleeps.size(), 1u) << "only the last found nothing queued";
}

TEST_F(HeldKey, AClosingBehindTheKeysIsNotHeldUp)
{
    queueKeys(Qt::Key_Up, 8, true);
    Queue::handleCloseEvent<Queue::AsynchronousDelivery>(form->windowHandle());
    QApplication::processEvents();
    EXPECT_EQ(form->sx->Value(), 8);
    EXPECT_EQ(cameraMoves(), 8);
    EXPECT_TRUE(picturesOfX().empty()) << "each step had more input or the close behind it";
    EXPECT_TRUE(platform->sleeps.empty());
    EXPECT_FALSE(form->isVisible());
}

} // namespace
