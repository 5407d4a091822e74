#include "QtPrinting.h"
#include "SpinEditFixture.h"

#include <QApplication>
#include <QTest>
#include <QTimerEvent>
#include <algorithm>
#include <numeric>
#include <string>
#include <toolkit/SpinArrowButton.h>
#include <vector>

namespace {

// Holding an arrow button, driven through its repeat timer rather than the clock.
class SpinRepeat : public SpinEditFixture
{
protected:
    SpinArrowButton &up() { return *spin().upButton(); }
    QPoint inside() { return up().rect().center(); }
    QPoint outside() { return up().rect().bottomRight() + QPoint(20, 20); }

    void pressUp() { QTest::mousePress(&up(), Qt::LeftButton, {}, inside()); }
    void releaseUpAt(QPoint where) { QTest::mouseRelease(&up(), Qt::LeftButton, {}, where); }

    void dragTo(QPoint where)
    {
        QMouseEvent move(QEvent::MouseMove, where, up().mapToGlobal(where), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&up(), &move);
    }

    // One expiry of the repeat timer, delivered as the event loop would.
    void timerFires()
    {
        ASSERT_TRUE(up().repeatTimer().isActive());
        QTimerEvent expiry(up().repeatTimer().timerId());
        QApplication::sendEvent(&up().repeatTimer(), &expiry);
    }
};

TEST_F(SpinRepeat, RepeatsAfter400MillisecondsThenEvery100)
{
    EXPECT_EQ(up().repeatDelay(), 400);
    EXPECT_EQ(up().repeatInterval(), 100);
    EXPECT_EQ(spin().downButton()->repeatDelay(), 400);
    EXPECT_EQ(spin().downButton()->repeatInterval(), 100);

    pressUp();
    EXPECT_TRUE(up().repeatTimer().isActive());
    EXPECT_EQ(up().repeatTimer().interval(), 400);
    timerFires();
    EXPECT_EQ(up().repeatTimer().interval(), 100);
    timerFires();
    EXPECT_EQ(up().repeatTimer().interval(), 100);
}

// Notes each expiry of a timer as the event loop delivers it, with the interval it was set
// to then, into a trace it shares.
class ExpiryTrace : public QObject
{
public:
    ExpiryTrace(QTimer &timer, std::vector<std::string> &trace) : m_timer(timer), m_trace(trace)
    {
        timer.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == &m_timer && event->type() == QEvent::Timer)
            m_trace.push_back("expiry after " + std::to_string(m_timer.interval()));
        return false;
    }

private:
    QTimer &m_timer;
    std::vector<std::string> &m_trace;
};

// Held for real, through the event loop: each expiry of the repeat timer gives one step,
// the first after the delay, the rest after the interval, and the release one last. A
// second source of repeats (the toolkit's own auto-repeat beside ours) would give steps no
// expiry gave. When the expiries come is the event loop's business, late on a loaded
// machine: the timer's settings are checked above, here the order of the steps.
TEST_F(SpinRepeat, HeldThroughTheEventLoopEachExpiryOfTheTimerStepsOnce)
{
    std::vector<std::string> trace;
    const ExpiryTrace expiries(up().repeatTimer(), trace);
    QObject::connect(&up(), &SpinArrowButton::Step, [&] { trace.push_back("step"); });
    pressUp();
    EXPECT_TRUE(trace.empty()) << "the press steps nothing";
    const bool repeated =
        QTest::qWaitFor([&] { return std::count(trace.begin(), trace.end(), "step") >= 3; }, 30000);
    releaseUpAt(inside());
    ASSERT_TRUE(repeated) << "three repeats within 30 s";

    std::vector<std::string> expected;
    for (std::size_t i = 0; i + 1 < trace.size(); i += 2) {
        expected.push_back(i == 0 ? "expiry after 400" : "expiry after 100");
        expected.push_back("step");
    }
    expected.push_back("step");
    EXPECT_EQ(trace, expected);
    std::vector<int> counting(values.size());
    std::iota(counting.begin(), counting.end(), 1);
    EXPECT_EQ(values, counting) << "a step each";
}

TEST_F(SpinRepeat, PressGivesNoStepEachRepeatOneAndReleaseOneLast)
{
    pressUp();
    EXPECT_EQ(changes(), 0);
    EXPECT_TRUE(up().isDown());
    timerFires();
    timerFires();
    timerFires();
    EXPECT_EQ(values, (std::vector<int>{1, 2, 3}));
    releaseUpAt(inside());
    EXPECT_EQ(values, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_FALSE(up().repeatTimer().isActive());
    EXPECT_FALSE(up().isDown());
}

TEST_F(SpinRepeat, AClickBeforeTheFirstRepeatIsExactlyOneStep)
{
    pressUp();
    releaseUpAt(inside());
    EXPECT_EQ(values, (std::vector<int>{1}));
    EXPECT_FALSE(up().repeatTimer().isActive());
}

TEST_F(SpinRepeat, RepeatsOnlyWhileThePointerIsOverTheButton)
{
    pressUp();
    timerFires();
    dragTo(outside());
    EXPECT_FALSE(up().isDown());
    timerFires();
    timerFires();
    EXPECT_EQ(changes(), 1);
    dragTo(inside());
    timerFires();
    EXPECT_EQ(changes(), 2);
    dragTo(outside());
    releaseUpAt(outside());
    EXPECT_EQ(values, (std::vector<int>{1, 2}));
    EXPECT_FALSE(up().repeatTimer().isActive());
}

TEST_F(SpinRepeat, TheDownButtonRepeatsDownwards)
{
    SpinArrowButton &down = *spin().downButton();
    QTest::mousePress(&down, Qt::LeftButton, {}, down.rect().center());
    QTimerEvent expiry(down.repeatTimer().timerId());
    QApplication::sendEvent(&down.repeatTimer(), &expiry);
    QTest::mouseRelease(&down, Qt::LeftButton, {}, down.rect().center());
    EXPECT_EQ(values, (std::vector<int>{-1, -2}));
}

TEST_F(SpinRepeat, OtherMouseButtonsNeitherStepNorRepeat)
{
    QTest::mousePress(&up(), Qt::RightButton, {}, inside());
    EXPECT_FALSE(up().repeatTimer().isActive());
    QTest::mouseRelease(&up(), Qt::RightButton, {}, inside());
    QTest::mouseClick(&up(), Qt::MiddleButton, {}, inside());
    EXPECT_EQ(changes(), 0);
}

TEST_F(SpinRepeat, ChangedTimerSettingsApplyToTheNextHold)
{
    up().setRepeatDelay(250);
    up().setRepeatInterval(30);
    pressUp();
    EXPECT_EQ(up().repeatTimer().interval(), 250);
    timerFires();
    EXPECT_EQ(up().repeatTimer().interval(), 30);
    releaseUpAt(inside());
    EXPECT_EQ(changes(), 2);
}

TEST_F(SpinRepeat, HidingTheControlWhileHeldStopsTheRepeat)
{
    pressUp();
    spin().hide();
    EXPECT_FALSE(up().repeatTimer().isActive());
}

} // namespace
