// The viewer's box as the set-up places it.

#include <gtest/gtest.h>
#include <scene/ViewerBox.h>

namespace {

TEST(BoxVolume, IsTheBoxAddBoxBuildsWhereItIsPlaced)
{
    EXPECT_EQ(kViewerBox.volume().min, glm::dvec3(-2, -2, 14));
    EXPECT_EQ(kViewerBox.volume().max, glm::dvec3(2, 2, 18));
}

} // namespace
