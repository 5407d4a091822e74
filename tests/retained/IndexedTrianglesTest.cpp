/*
 * Checks that IndexedTriangles turns a stream of triangles into a vertex list without duplicates
 * plus indices that reproduce the stream in order. Each case adds its vertices three at a time,
 * then follows the indices back and compares bytes with the input. The sheet helper builds large
 * grids whose corners are shared heavily, to exercise the lookup at size. A last test checks that
 * clearing and shrinking leave the object ready for use.
 */
#include "IndexedTriangles.h"

#include <CaseName.h>
#include <cstring>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace {

using rows::PrintTo;

using retained::GpuVertex;
using retained::IndexedTriangles;

// Only the position, the red byte and the normal's z vary, enough to make two vertices differ in
// one attribute at a time.
GpuVertex vertex(float x, float y, float z, std::uint8_t red = 255, float nz = -1.0f)
{
    return GpuVertex{{x, y, z}, {0.0f, 0.0f, nz}, {red, 255, 255, 255}};
}

// Compares bits, not numbers: 0.0f == -0.0f holds for floats, but the two differ in their sign bit
// and so are different vertices here.
bool sameBytes(const GpuVertex &a, const GpuVertex &b)
{
    return std::memcmp(&a, &b, sizeof(GpuVertex)) == 0;
}

struct SharingCase
{
    std::string name;
    std::vector<GpuVertex> triangles; // three vertices a triangle
    // How many vertices must remain once equal ones are shared.
    std::size_t distinct;
};

class IndexedTrianglesTest : public ::testing::TestWithParam<SharingCase>
{
};

// The indices spell out the triangles as added, in order, and each distinct
// vertex is stored once.
TEST_P(IndexedTrianglesTest, StoresEachDistinctVertexOnce)
{
    const SharingCase &c = GetParam();
    IndexedTriangles out;
    // Writing the bound as i + 2 < size keeps the reads in range and avoids the wrap-around that
    // size - 2 would have on an empty list.
    for (std::size_t i = 0; i + 2 < c.triangles.size(); i += 3)
        out.addTriangle(c.triangles[i], c.triangles[i + 1], c.triangles[i + 2]);
    ASSERT_EQ(out.indices().size(), c.triangles.size());
    for (std::size_t i = 0; i < c.triangles.size(); ++i) {
        // Has to stop the test on failure, since the next line uses this index to read the vertex
        // list.
        ASSERT_LT(out.indices()[i], out.vertices().size());
        EXPECT_TRUE(sameBytes(out.vertices()[out.indices()[i]], c.triangles[i])) << i;
    }
    EXPECT_EQ(out.vertices().size(), c.distinct);
}

// A sheet of cells x cells squares, two triangles each, as a grid mesh has.
std::vector<GpuVertex> sheet(int cells)
{
    // Each square adds six vertices, so sheet(300) gives 90,000 squares and 540,000 vertices but
    // only 301 * 301 = 90,601 different corners. An inner corner belongs to six triangles: two in
    // each of the two squares whose diagonal meets it, and one in each of the other two.
    std::vector<GpuVertex> out;
    for (int y = 0; y < cells; ++y)
        for (int x = 0; x < cells; ++x) {
            const auto fx = static_cast<float>(x), fy = static_cast<float>(y);
            for (const GpuVertex &v :
                 {vertex(fx, fy, 0), vertex(fx, fy + 1, 0), vertex(fx + 1, fy + 1, 0),
                  vertex(fx, fy, 0), vertex(fx + 1, fy + 1, 0), vertex(fx + 1, fy, 0)})
                out.push_back(v);
        }
    return out;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IndexedTrianglesTest,
    ::testing::Values(
        SharingCase{"OneTriangle", {vertex(0, 0, 0), vertex(0, 1, 0), vertex(1, 0, 0)}, 3},
        SharingCase{"AFanOfTwoSharesTwoCorners",
                    {vertex(0, 0, 0), vertex(0, 1, 0), vertex(1, 1, 0), vertex(0, 0, 0),
                     vertex(1, 1, 0), vertex(1, 0, 0)},
                    4},
        SharingCase{"TheSameCornerInAnotherColourIsAnotherVertex",
                    {vertex(0, 0, 0), vertex(0, 1, 0), vertex(1, 1, 0), vertex(0, 0, 0, 128),
                     vertex(1, 1, 0, 128), vertex(1, 0, 0, 128)},
                    6},
        SharingCase{"TheSameCornerWithAnotherNormalIsAnotherVertex",
                    {vertex(0, 0, 0), vertex(0, 1, 0), vertex(1, 1, 0), vertex(0, 0, 0, 255, 1),
                     vertex(0, 1, 0, 255, 1), vertex(1, 1, 0, 255, 1)},
                    6},
        // Equal as numbers, not as bits: the shader may not treat them alike.
        SharingCase{"MinusZeroIsNotZero",
                    {vertex(0, 0, 0), vertex(0, 1, 0), vertex(1, 0, 0), vertex(-0.0f, 0, 0),
                     vertex(0, 1, 0), vertex(1, 0, 0)},
                    4},
        SharingCase{"ARepeatedTriangleSharesAll",
                    {vertex(0, 0, 0), vertex(0, 1, 0), vertex(1, 0, 0), vertex(0, 0, 0),
                     vertex(0, 1, 0), vertex(1, 0, 0)},
                    3},
        // Past many growths of the table every shared corner is still found.
        SharingCase{"ASheetOfCornersSharedByUpToSixTriangles", sheet(300), 301 * 301}),
    CaseName());

// Fills a large table first, so that a lookup entry surviving clear() or shrink() could return an
// index to a vertex that is no longer stored.
TEST(IndexedTrianglesClearTest, ClearedStartsAgainAndShrinkKeepsWorking)
{
    IndexedTriangles out;
    const std::vector<GpuVertex> big = sheet(200);
    for (std::size_t i = 0; i + 2 < big.size(); i += 3)
        out.addTriangle(big[i], big[i + 1], big[i + 2]);
    out.clear();
    out.shrink();
    EXPECT_TRUE(out.vertices().empty());
    EXPECT_TRUE(out.indices().empty());
    out.addTriangle(vertex(0, 0, 0), vertex(0, 1, 0), vertex(1, 0, 0));
    // Shares (0, 0, 0) and (1, 0, 0) with the triangle before, so it reuses indices 0 and 2 and
    // adds only (1, -1, 0), as index 3.
    out.addTriangle(vertex(0, 0, 0), vertex(1, 0, 0), vertex(1, -1, 0));
    EXPECT_EQ(out.vertices().size(), 4u);
    EXPECT_EQ(out.indices(), (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3}));
}

} // namespace
