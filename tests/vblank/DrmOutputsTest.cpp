// What a DRM card's report makes of its outputs, on reports made here: which connectors show a
// picture, through which CRTC by its place in the card's list, at which rate; and which device
// nodes are cards.

#include <DrmOutputs.h>
#include <cmath>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace {

using vblank::DrmCard;
using vblank::DrmMode;
using vblank::DrmOutput;

// The kernel's mode flags (kInterlaced, kDoubleScanned).
constexpr std::uint32_t kInterlaced = 1u << 4;
constexpr std::uint32_t kDoubleScanned = 1u << 5;

// 1920 x 1080 at 60 Hz, as CEA-861 times it.
constexpr DrmMode k1080p60{148500, 2200, 1125, 0, 0};

struct RateCase
{
    const char *name;
    DrmMode mode;
    double rate;
};

void PrintTo(const RateCase &c, std::ostream *os)
{
    *os << c.name;
}

class ModeRate : public ::testing::TestWithParam<RateCase>
{
};

TEST_P(ModeRate, IsTheFramesItShowsEachSecond)
{
    EXPECT_NEAR(vblank::refreshRateOf(GetParam().mode), GetParam().rate, 0.01);
}

const RateCase kRateCases[] = {
    {"Progressive", k1080p60, 60.0},
    // Half the lines each field, a field each vertical blank.
    {"Interlaced", {74250, 2200, 1125, 0, kInterlaced}, 60.0},
    {"DoubleScanned", {25175, 800, 525, 0, kDoubleScanned}, 29.97},
    {"ScannedThreeTimes", {25175, 800, 525, 3, 0}, 19.98},
    {"A144HzScreen", {586590, 2720, 1497, 0, 0}, 144.06},
    {"NoTimings", {148500, 0, 0, 0, 0}, 0.0},
};

INSTANTIATE_TEST_SUITE_P(Modes, ModeRate, ::testing::ValuesIn(kRateCases),
                         [](const auto &row) { return std::string(row.param.name); });

struct CardCase
{
    const char *name;
    DrmCard card;
    // Each output found: its connector, its CRTC's place and its rate.
    std::vector<std::tuple<std::string, int, double>> outputs;
};

void PrintTo(const CardCase &c, std::ostream *os)
{
    *os << c.name;
}

class CardOutputs : public ::testing::TestWithParam<CardCase>
{
};

TEST_P(CardOutputs, AreTheConnectedConnectorsWhoseCrtcScansOutAMode)
{
    std::vector<std::tuple<std::string, int, double>> found;
    for (const DrmOutput &output : vblank::outputsOf("/dev/dri/card1", GetParam().card)) {
        EXPECT_EQ(output.card, "/dev/dri/card1");
        found.emplace_back(output.connector, output.crtcIndex, std::round(output.refreshRate));
    }
    EXPECT_EQ(found, GetParam().outputs);
}

// CRTC ids as a card gives them: numbers of its own, not places in its list.
const CardCase kCardCases[] = {
    {"OneScreen",
     {{{"HDMI-A-1", true, 60}}, {{60, 51}}, {{51, k1080p60}}},
     {{"HDMI-A-1", 0, 60.0}}},
    {"TheCrtcsPlaceNotItsId",
     {{{"DP-1", true, 62}}, {{62, 53}}, {{51, std::nullopt}, {52, std::nullopt}, {53, k1080p60}}},
     {{"DP-1", 2, 60.0}}},
    {"ADisconnectedConnector",
     {{{"DP-1", false, 62}, {"DP-2", true, 63}},
      {{62, 51}, {63, 52}},
      {{51, k1080p60}, {52, k1080p60}}},
     {{"DP-2", 1, 60.0}}},
    {"AConnectorWithoutAnEncoder", {{{"DP-1", true, 0}}, {{62, 51}}, {{51, k1080p60}}}, {}},
    {"AnEncoderWithoutACrtc", {{{"DP-1", true, 62}}, {{62, 0}}, {{51, k1080p60}}}, {}},
    {"AnEncoderTheCardDoesNotList", {{{"DP-1", true, 99}}, {{62, 51}}, {{51, k1080p60}}}, {}},
    {"ACrtcTheCardDoesNotList", {{{"DP-1", true, 62}}, {{62, 77}}, {{51, k1080p60}}}, {}},
    {"ACrtcScanningOutNothing", {{{"DP-1", true, 62}}, {{62, 51}}, {{51, std::nullopt}}}, {}},
    {"AnInterlacedScreen",
     {{{"HDMI-A-1", true, 60}}, {{60, 51}}, {{51, DrmMode{74250, 2200, 1125, 0, kInterlaced}}}},
     {{"HDMI-A-1", 0, 60.0}}},
    {"TwoScreens",
     {{{"eDP-1", true, 60}, {"DP-1", true, 61}},
      {{60, 52}, {61, 51}},
      {{51, DrmMode{586590, 2720, 1497, 0, 0}}, {52, k1080p60}}},
     {{"eDP-1", 1, 60.0}, {"DP-1", 0, 144.0}}},
    {"NoConnectors", {}, {}},
};

INSTANTIATE_TEST_SUITE_P(Cards, CardOutputs, ::testing::ValuesIn(kCardCases),
                         [](const auto &row) { return std::string(row.param.name); });

struct NodeCase
{
    const char *name;
    const char *node;
    std::optional<int> number;
};

void PrintTo(const NodeCase &c, std::ostream *os)
{
    *os << c.name;
}

class DeviceNode : public ::testing::TestWithParam<NodeCase>
{
};

TEST_P(DeviceNode, IsACardByItsNameAlone)
{
    EXPECT_EQ(vblank::cardNumber(GetParam().node), GetParam().number);
}

const NodeCase kNodeCases[] = {
    {"TheFirstCard", "card0", 0},
    {"ALaterCard", "card12", 12},
    {"PlainCard", "card", std::nullopt},
    {"ARenderNode", "renderD128", std::nullopt},
    {"AConnectorsLink", "card0-HDMI-A-1", std::nullopt},
    {"NotANumber", "cardX", std::nullopt},
    {"ANegativeNumber", "card-1", std::nullopt},
    {"TooLargeANumber", "card99999999999", std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Nodes, DeviceNode, ::testing::ValuesIn(kNodeCases),
                         [](const auto &row) { return std::string(row.param.name); });

} // namespace
