// The words for what a driver offers that refused the OpenGL 3.3 core context: they agree
// with the refusal, whichever version it offers, and its core profile is asked about only
// when the version alone does not explain the refusal.

#include "OfferedVersion.h"

#include <CaseName.h>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace {

using rows::PrintTo;

struct OfferedCase
{
    const char *name;
    std::string offered;             // with no version asked for
    std::optional<std::string> core; // the core profile's, when it is asked for
    std::string text;
};

class OfferedVersion : public ::testing::TestWithParam<OfferedCase>
{
};

TEST_P(OfferedVersion, AgreesWithTheRefusal)
{
    const OfferedCase &c = GetParam();
    bool asked = false;
    const std::string text = offscreen::offeredVersionText(c.offered, [&] {
        asked = true;
        return c.core.value_or("");
    });
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(asked, c.core.has_value()) << "the core profile asked about";
}

const OfferedCase kOffered[] = {
    {"NothingAtAll", "", std::nullopt, ""},
    {"Below33", "3.1", std::nullopt, "OpenGL 3.1 offered, 3.3 core needed"},
    {"Two", "2.1", std::nullopt, "OpenGL 2.1 offered, 3.3 core needed"},
    {"Unreadable", "OpenGL", std::nullopt, "OpenGL OpenGL offered, 3.3 core needed"},
    {"Exactly33WithoutACoreProfile", "3.3", "",
     "OpenGL 3.3 offered without a core profile, 3.3 core needed"},
    {"Exactly33ItsCoreProfileBelow", "3.3", "3.2",
     "OpenGL 3.3 offered, its core profile only 3.2; 3.3 core needed"},
    {"ACoreProfileOfExactly33", "4.5", "3.3",
     "OpenGL 3.3 core offered, but not as the 3.3 core context asked for"},
    {"MinorVersionsAreNumbers", "3.10", "3.10",
     "OpenGL 3.10 core offered, but not as the 3.3 core context asked for"},
    {"AMajorVersionAbove", "4.0", "4.0",
     "OpenGL 4.0 core offered, but not as the 3.3 core context asked for"},
};

INSTANTIATE_TEST_SUITE_P(Drivers, OfferedVersion, ::testing::ValuesIn(kOffered), CaseName());

} // namespace
