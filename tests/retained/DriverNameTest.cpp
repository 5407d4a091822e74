/*
 * Checks, over a table of renderer strings, that retained::isSoftwareRenderer tells software
 * rasterizers from hardware drivers.
 */
#include "Device.h"

#include <CaseName.h>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

using rows::PrintTo;

struct DriverCase
{
    std::string name;
    std::string renderer;
    bool software;
};

class DriverNameTest : public ::testing::TestWithParam<DriverCase>
{
};

TEST_P(DriverNameTest, SoftwareRasterizersAreNotHardware)
{
    EXPECT_EQ(retained::isSoftwareRenderer(GetParam().renderer), GetParam().software);
}

// The Radeon string contains LLVM just as the Llvmpipe one does, and Mesa opens both a software
// and a hardware row, so a match on either word alone would fail here.
INSTANTIATE_TEST_SUITE_P(
    Cases, DriverNameTest,
    ::testing::Values(DriverCase{"Llvmpipe", "llvmpipe (LLVM 15.0.6, 256 bits)", true},
                      DriverCase{"Softpipe", "softpipe", true},
                      DriverCase{"Swrast", "Mesa X11 swrast", true},
                      DriverCase{"SwiftShader", "Google SwiftShader", true},
                      DriverCase{"Intel", "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
                      DriverCase{"Radeon", "AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15)", false},
                      DriverCase{"Empty", "", false}),
    CaseName());

} // namespace
