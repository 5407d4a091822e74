// Wheel deltas to whole notches: plain wheels give 120 a notch, high-resolution
// ones a part of it at a time.

#include "CaseName.h"

#include <gtest/gtest.h>
#include <limits>
#include <toolkit/WheelNotches.h>
#include <vector>

namespace {

using rows::PrintTo;

struct NotchCase
{
    const char *name;
    std::vector<int> deltas;
    std::vector<int> notches; // what each delta completes
};

class WheelNotchesTest : public ::testing::TestWithParam<NotchCase>
{
};

TEST_P(WheelNotchesTest, CountsWholeNotchesAndKeepsTheRest)
{
    const NotchCase &c = GetParam();
    WheelNotches wheel;
    std::vector<int> notches;
    for (const int delta : c.deltas)
        notches.push_back(wheel.take(delta));
    EXPECT_EQ(notches, c.notches);
}

constexpr int kMax = std::numeric_limits<int>::max();
constexpr int kMin = std::numeric_limits<int>::min();

const NotchCase kNotchCases[] = {
    {"PlainNotchUp", {120}, {1}},
    {"PlainNotchDown", {-120}, {-1}},
    {"SeveralNotchesInOneDelta", {360}, {3}},
    {"HighResolutionEighths", {15, 15, 15, 15, 15, 15, 15, 15}, {0, 0, 0, 0, 0, 0, 0, 1}},
    {"RestCarriesOver", {100, 100, 100}, {0, 1, 1}},
    {"TurningBackSpendsTheRestFirst", {60, -60, -60, -60}, {0, 0, 0, -1}},
    {"NoDelta", {0}, {0}},
    {"ThirtyTwoNotchesInOneDelta", {32 * 120 + 60, 60}, {32, 1}},
    // An absurd delta steps a bounded number of times and leaves no rest behind.
    {"LargestDeltasUp", {kMax, kMax, 60}, {32, 32, 0}},
    {"LargestDeltaDown", {kMin, -60}, {-32, 0}},
    // Had the part of a notch beyond the cap been kept, the next delta would complete it.
    {"NoRestAfterACappedDeltaUp", {40 * 120 + 100, 30}, {32, 0}},
    {"NoRestAfterACappedDeltaDown", {-(40 * 120 + 100), -30}, {-32, 0}},
};

INSTANTIATE_TEST_SUITE_P(Deltas, WheelNotchesTest, ::testing::ValuesIn(kNotchCases), CaseName());

TEST(WheelNotches, ResetForgetsThePartNotch)
{
    WheelNotches wheel;
    EXPECT_EQ(wheel.take(90), 0);
    wheel.reset();
    EXPECT_EQ(wheel.take(90), 0);
    EXPECT_EQ(wheel.take(30), 1);
}

} // namespace
