// The window under a held key: the steps reach it through the window system's queue, as a
// fast key repeat delivers them. Every step moves the camera and draws; only the present
// that finds no further input queued waits for the vertical blank, so the view is never
// more than one frame behind the controls, and a close behind the keys is not held up.

#include "RecordingWindow.h"

#include <QApplication>
#include <QLineEdit>
#include <QWindow>
#include <gtest/gtest.h>
#include <qpa/qwindowsysteminterface.h>
#include <toolkit/TSpinEdit.h>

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

    long rendersSince() const
    {
        const auto calls = callsSince(m_mark);
        return std::count(calls.begin(), calls.end(), "device1.Update()");
    }

    size_t m_mark = 0;
};

TEST_F(HeldKey, EveryQueuedStepDrawsAndOnlyTheLastWaitsForTheVerticalBlank)
{
    queueKeys(Qt::Key_Up, 12);
    QApplication::processEvents();
    EXPECT_EQ(form->sx->Value(), 12);
    EXPECT_EQ(rendersSince(), 12);
    EXPECT_EQ(platform->sleeps.size(), 1u) << "the last step waits, the others show at once";

    // A key pressed and let go: its step finds the release waiting and shows at once; the
    // release draws nothing.
    queueKeys(Qt::Key_Down, 1, true);
    QApplication::processEvents();
    EXPECT_EQ(form->sx->Value(), 11);
    EXPECT_EQ(rendersSince(), 13);
    EXPECT_EQ(platform->sleeps.size(), 1u);

    // A step with nothing behind it waits as it always did.
    queueKeys(Qt::Key_Down, 1);
    QApplication::processEvents();
    EXPECT_EQ(form->sx->Value(), 10);
    EXPECT_EQ(platform->sleeps.size(), 2u);
}

TEST_F(HeldKey, AClosingBehindTheKeysIsNotHeldUp)
{
    queueKeys(Qt::Key_Up, 8, true);
    Queue::handleCloseEvent<Queue::AsynchronousDelivery>(form->windowHandle());
    QApplication::processEvents();
    EXPECT_EQ(form->sx->Value(), 8);
    EXPECT_EQ(rendersSince(), 8);
    EXPECT_TRUE(platform->sleeps.empty()) << "each step had the next input or the close behind it";
    EXPECT_FALSE(form->isVisible());
}

} // namespace
