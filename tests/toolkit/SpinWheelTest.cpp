// The mouse wheel over a spin edit: one step per notch, as the Up and Down keys.

#include "CaseName.h"
#include "QtPrinting.h"
#include "SpinEditFixture.h"

#include <QApplication>
#include <QSpontaneKeyEvent>
#include <QWheelEvent>
#include <toolkit/SpinArrowButton.h>
#include <vector>

namespace {

using rows::PrintTo;

enum class Over
{
    Text,
    UpArrow,
    DownArrow
};

struct WheelCase
{
    const char *name;
    QString start;
    int minValue, maxValue;
    Over over;
    std::vector<int> deltas; // angle deltas of successive wheel events, vertical
    QString expectedText;
    std::vector<int> valuesAtChanges;
};

class SpinWheel : public SpinEditFixture, public ::testing::WithParamInterface<WheelCase>
{
protected:
    QWidget *target(Over over)
    {
        switch (over) {
        case Over::UpArrow:
            return spin().upButton();
        case Over::DownArrow:
            return spin().downButton();
        case Over::Text:
            break;
        }
        return &edit();
    }

    // A wheel event where the pointer is, delivered as one from the window system: to the
    // widget under the pointer first, then up to its parents while nobody takes it.
    bool turn(QWidget *under, QPoint angleDelta)
    {
        const QPointF at = QRectF(under->rect()).center();
        QWheelEvent wheel(at, under->mapToGlobal(at), QPoint(), angleDelta, Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        // Only the window system's own are passed up; sendEvent would mark it as ours.
        QSpontaneKeyEvent::setSpontaneous(&wheel);
        qApp->notify(under, &wheel);
        return wheel.isAccepted();
    }
};

TEST_P(SpinWheel, StepsOncePerNotchWithAnOnChangeForEach)
{
    const WheelCase &c = GetParam();
    spin().setMinValue(c.minValue);
    spin().setMaxValue(c.maxValue);
    spin().setText(c.start);
    for (const int delta : c.deltas)
        EXPECT_TRUE(turn(target(c.over), {0, delta})) << "the spin edit takes the wheel";
    EXPECT_EQ(spin().text(), c.expectedText);
    EXPECT_EQ(values, c.valuesAtChanges);
    EXPECT_EQ(beeps, 0);
}

const WheelCase kWheelCases[] = {
    {"NotchUpOverTheText", "0", 0, 0, Over::Text, {120}, "1", {1}},
    {"NotchDownOverTheText", "0", 0, 0, Over::Text, {-120}, "-1", {-1}},
    {"OverTheArrowsToo", "5", 0, 0, Over::DownArrow, {120, 120}, "7", {6, 7}},
    {"OverTheUpArrowDown", "5", 0, 0, Over::UpArrow, {-120}, "4", {4}},
    {"FastTurnStepsEachNotch", "0", 0, 0, Over::Text, {360}, "3", {1, 2, 3}},
    {"HighResolutionWheelStepsPerWholeNotch",
     "0",
     0,
     0,
     Over::Text,
     {30, 30, 30, 30, 30, 30, 30},
     "1",
     {1}},
    {"HalfANotchBackAndForthStepsNothing", "0", 0, 0, Over::Text, {60, -60, 60, -60}, "0", {}},
    {"WrapsAtTheTop", "2147483647", 0, 0, Over::Text, {120}, "-2147483648", {int(0x80000000u)}},
    {"WrapsAtTheBottom", "-2147483648", 0, 0, Over::Text, {-120}, "2147483647", {2147483647}},
    {"FromUnreadableText", "-", 0, 0, Over::Text, {-120}, "-1", {-1}},
    {"BoundsStopAtMax", "9", 0, 10, Over::Text, {360}, "10", {10}},
};

INSTANTIATE_TEST_SUITE_P(Notches, SpinWheel, ::testing::ValuesIn(kWheelCases), CaseName());

TEST_F(SpinWheel, SidewaysWheelStepsNothing)
{
    EXPECT_TRUE(turn(&edit(), {120, 0}));
    EXPECT_EQ(spin().text(), "0");
    EXPECT_EQ(changes(), 0);
}

} // namespace
