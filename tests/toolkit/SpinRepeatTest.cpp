#include "QtPrinting.h"
#include "SpinEditFixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimerEvent>
#include <toolkit/SpinArrowButton.h>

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

// Held for real: the steps as the event loop delivers them, on the monotonic clock. Timers
// are never much early (a coarse one by at most 5%) but may be late on a loaded machine, so
// the test holds the button until three repeats came, however late, and every bound below
// holds however late they come; a second repeat source (the toolkit's own auto-repeat beside
// ours) starts at 300 ms and doubles the count. The interval itself is the timer's setting,
// checked above: how far apart late repeats land says nothing of it.
TEST_F(SpinRepeat, HeldThroughTheEventLoopRepeatsFrom400MillisecondsAtTenASecond)
{
    QElapsedTimer clock;
    std::vector<qint64> steps;
    QObject::connect(&up(), &SpinArrowButton::Step, [&] { steps.push_back(clock.elapsed()); });
    clock.start();
    pressUp();
    const bool repeated = QTest::qWaitFor([&] { return steps.size() >= 3; }, 30000);
    const qint64 held = clock.elapsed();
    const std::vector<qint64> whileHeld = steps;
    releaseUpAt(inside());

    ASSERT_TRUE(repeated) << "held " << held << " ms: " << whileHeld.size() << " steps";
    EXPECT_GE(whileHeld.front(), 380) << "the first repeat came early";
    // The most that 400 ms then every 100 ms allows, each up to 5% early.
    const qint64 most = 1 + (held - 380) / 95;
    EXPECT_LE(qint64(whileHeld.size()), most) << "held " << held << " ms";
    for (std::size_t i = 1; i < whileHeld.size(); ++i)
        EXPECT_GE(whileHeld[i] - whileHeld[i - 1], 60) << "repeat " << i << " came early";
    EXPECT_EQ(steps.size(), whileHeld.size() + 1) << "the release gives one last step";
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
