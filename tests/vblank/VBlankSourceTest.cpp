// Which display's vertical blank a window's screen follows: the DRM output its name names,
// on whichever card, or none (the screen's refresh-rate clock) when that cannot be known.
// The outputs are fakes; listing a machine's real ones is tested where it can fail safely.

#include <CaseName.h>
#include <DrmOutputs.h>
#include <QTemporaryDir>
#include <VBlankSource.h>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace {

using rows::PrintTo;

using vblank::DrmOutput;
using vblank::ScreenIdentity;

// A laptop panel and an HDMI screen on the first card, two DisplayPort screens on a second.
const std::vector<DrmOutput> kTwoCards = {
    {"/dev/dri/card0", "eDP-1", 0, 60.0},
    {"/dev/dri/card0", "HDMI-A-1", 1, 59.94},
    {"/dev/dri/card1", "DP-1", 2, 144.0},
    {"/dev/dri/card1", "DP-2", 0, 60.0},
};

struct ChoiceCase
{
    const char *name;
    // The screen's name and refresh rate as plain values: a table of std::string members
    // built at start-up is where GCC at -O3 reports a string "maybe uninitialized".
    struct
    {
        const char *name;
        double refreshRate;
    } screen;
    std::vector<DrmOutput> outputs;
    // The card and CRTC waited on; none: the screen's clock.
    std::optional<std::pair<std::string, int>> chosen;
};

std::vector<DrmOutput> plus(std::vector<DrmOutput> outputs, const DrmOutput &more)
{
    outputs.push_back(more);
    return outputs;
}

class VBlankChoice : public ::testing::TestWithParam<ChoiceCase>
{
};

TEST_P(VBlankChoice, IsTheOutputThatShowsTheScreenOrNone)
{
    const ScreenIdentity screen{GetParam().screen.name, GetParam().screen.refreshRate};
    const auto chosen = vblank::vblankOutputFor(screen, GetParam().outputs);
    ASSERT_EQ(chosen.has_value(), GetParam().chosen.has_value());
    if (chosen) {
        EXPECT_EQ(chosen->card, GetParam().chosen->first);
        EXPECT_EQ(chosen->crtcIndex, GetParam().chosen->second);
    }
}

const ChoiceCase kChoiceCases[] = {
    {"OnTheSecondCard", {"DP-1", 144.0}, kTwoCards, {{"/dev/dri/card1", 2}}},
    {"ItsOwnCrtcNotTheCardsFirst", {"DP-2", 60.0}, kTwoCards, {{"/dev/dri/card1", 0}}},
    {"TheSecondOutputOfTheFirstCard", {"HDMI-A-1", 60.0}, kTwoCards, {{"/dev/dri/card0", 1}}},
    {"ByTheX11ModesettingName", {"HDMI-1", 59.94}, kTwoCards, {{"/dev/dri/card0", 1}}},
    {"RateUnknown", {"eDP-1", 0.0}, kTwoCards, {{"/dev/dri/card0", 0}}},
    {"AVirtualServersScreen", {"screen", 60.0}, kTwoCards, std::nullopt},
    {"NoName", {"", 60.0}, kTwoCards, std::nullopt},
    {"NoDrmOutputs", {"DP-1", 60.0}, {}, std::nullopt},
    {"ASecondGpusModesettingName", {"DP-1-1", 144.0}, kTwoCards, std::nullopt},
    {"ADriversOwnNaming", {"DisplayPort-0", 144.0}, kTwoCards, std::nullopt},
    {"OneNameOnTwoCards",
     {"DP-1", 144.0},
     plus(kTwoCards, {"/dev/dri/card0", "DP-1", 2, 144.0}),
     std::nullopt},
    {"RatesDisagree", {"DP-1", 60.0}, kTwoCards, std::nullopt},
    // The screen and the card round one mode's rate each their own way.
    {"A144HzScreenReportedAs143", {"DP-1", 143.2}, kTwoCards, {{"/dev/dri/card1", 2}}},
    {"A5994HzOutputReportedAs60", {"HDMI-A-1", 60.0}, kTwoCards, {{"/dev/dri/card0", 1}}},
    {"A60HzScreenOnA75HzOutput",
     {"DP-3", 60.0},
     plus(kTwoCards, {"/dev/dri/card1", "DP-3", 3, 75.0}),
     std::nullopt},
    {"ACrtcNoRequestCanName",
     {"DP-3", 60.0},
     plus(kTwoCards, {"/dev/dri/card1", "DP-3", 40, 60.0}),
     std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Screens, VBlankChoice, ::testing::ValuesIn(kChoiceCases), CaseName());

TEST(DrmOutputs, NoneWhereThereIsNoCardToRead)
{
    EXPECT_TRUE(vblank::listDrmOutputs("/nonexistent/dri").empty());

    // Files named as cards that answer no display request, and names that are no cards.
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    for (const char *name : {"card0", "card12", "card", "renderD128", "cardX", "by-path"})
        std::ofstream(directory.filePath(name).toStdString()) << "not a card";
    EXPECT_TRUE(vblank::listDrmOutputs(directory.path().toStdString()).empty());
}

} // namespace
