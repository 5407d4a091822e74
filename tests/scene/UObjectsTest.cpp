/*
 * Checks the geometry AddBox hands to a mesh builder, and that MakeIntVector keeps its values.
 * Most tests go through buildBox, which lets AddBox fill a recording MeshBuilder, and then look at
 * one of two results: the vertices read back by facesOf, or the calls and live objects noted in
 * the shared Log. Corners go in as 32-bit integers and come out as floats, so the expected tables
 * also pin down rounding and wrap-around. A separate builder that refuses one face shows how
 * AddBox carries on after a failure.
 */
#include <CaseName.h>
#include <RecordingRetained.h>
#include <array>
#include <cctype>
#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <retained/RefPtr.h>
#include <scene/UObjects.h>
#include <scene/ViewerBox.h>
#include <string>
#include <vector>

namespace {

using rows::PrintTo;

using recording::Log;
using recording::MeshBuilder;

// The defaulted comparison is exact, with no tolerance, so a coordinate that is rounded
// differently fails the test.
struct Vertex
{
    D3DVALUE x, y, z;
    friend bool operator==(const Vertex &, const Vertex &) = default;
    // GoogleTest finds this by argument lookup and prints readable coordinates when a comparison
    // fails.
    friend void PrintTo(const Vertex &v, std::ostream *os)
    {
        *os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
    }
};

// Keeps the builder's face order and each face's vertex order, since the tests compare both.
std::vector<std::vector<Vertex>> facesOf(MeshBuilder &mesh)
{
    std::vector<std::vector<Vertex>> out;
    for (int f = 0; f < mesh.GetFaceCount(); ++f) {
        std::vector<Vertex> face;
        for (int v = 0; v < mesh.face(f)->GetVertexCount(); ++v) {
            D3DVECTOR p;
            mesh.face(f)->GetVertex(v, &p);
            face.push_back({p.x, p.y, p.z});
        }
        out.push_back(face);
    }
    return out;
}

struct Corners
{
    TIntVector a, b, c;
    std::int32_t height;
};

// The returned pointer holds the builder's only reference, which the ownership test relies on.
RefPtr<MeshBuilder> buildBox(const std::shared_ptr<Log> &log, const Corners &k)
{
    // adopt takes over the reference the new object starts with; adding another would leave the
    // count at 2 and the builder alive after reset.
    auto mesh = RefPtr<MeshBuilder>::adopt(new MeshBuilder(log, "mesh"));
    AddBox(mesh.get(), k.a, k.b, k.c, k.height);
    return mesh;
}

TEST(MakeIntVector, StoresTheValuesUnchangedInOrder)
{
    // The lowest int is written as a subtraction because 2147483648 does not fit an int, so
    // negating that literal would give a wider type.
    const TIntVector v = MakeIntVector(-2147483647 - 1, 0, 2147483647);
    EXPECT_EQ(v.x, -2147483647 - 1);
    EXPECT_EQ(v.y, 0);
    EXPECT_EQ(v.z, 2147483647);
}

// Each case names its corners and the six faces' vertices as singles, written
// out by hand from the box's face table.
struct BoxCase
{
    const char *name;
    Corners corners;
    std::array<std::array<Vertex, 4>, 6> faces;
};

// The face table written out for corners a, b, c and top t, all as singles.
constexpr std::array<std::array<Vertex, 4>, 6> table(Vertex a, Vertex b, Vertex c, D3DVALUE t)
{
    // The corner c appears whole or lends only its z. With a = (0, 1, 0), b = (4, 2, 0), c = (9,
    // 3, 4) and t = 11, the second face is (9, 3, 4), (4, 11, 4), (0, 11, 4), (0, 1, 4).
    return {{
        {{{a.x, a.y, a.z}, {a.x, t, a.z}, {b.x, t, b.z}, {b.x, b.y, b.z}}},
        {{{c.x, c.y, c.z}, {b.x, t, c.z}, {a.x, t, c.z}, {a.x, a.y, c.z}}},
        {{{a.x, a.y, a.z}, {a.x, a.y, c.z}, {a.x, t, c.z}, {a.x, t, a.z}}},
        {{{b.x, b.y, b.z}, {b.x, t, b.z}, {b.x, t, c.z}, {c.x, c.y, c.z}}},
        {{{a.x, a.y, a.z}, {b.x, b.y, b.z}, {c.x, c.y, c.z}, {a.x, a.y, c.z}}},
        {{{a.x, t, a.z}, {a.x, t, c.z}, {b.x, t, c.z}, {b.x, t, b.z}}},
    }};
}

// The top is A.y + height, added as 32-bit integers: 2147483647 + 1 becomes -2147483648 before the
// conversion. Beyond 2^24 floats are two apart and ties go to the even neighbour, so 16777217
// becomes 16777216 and -16777219 becomes -16777220.
const BoxCase kBoxCases[] = {
    {"the viewer's box",
     {kViewerBox.A, kViewerBox.B, kViewerBox.C, kViewerBox.height},
     {{
         {{{-2, -2, -1}, {-2, 2, -1}, {2, 2, -1}, {2, -2, -1}}},
         {{{2, -2, 3}, {2, 2, 3}, {-2, 2, 3}, {-2, -2, 3}}},
         {{{-2, -2, -1}, {-2, -2, 3}, {-2, 2, 3}, {-2, 2, -1}}},
         {{{2, -2, -1}, {2, 2, -1}, {2, 2, 3}, {2, -2, 3}}},
         {{{-2, -2, -1}, {2, -2, -1}, {2, -2, 3}, {-2, -2, 3}}},
         {{{-2, 2, -1}, {-2, 2, 3}, {2, 2, 3}, {2, 2, -1}}},
     }}},
    {"height zero puts the top on the base",
     {{0, 5, 0}, {1, 5, 0}, {1, 5, 1}, 0},
     table({0, 5, 0}, {1, 5, 0}, {1, 5, 1}, 5)},
    {"a negative height puts the top below the base",
     {{0, 5, 0}, {1, 5, 0}, {1, 5, 1}, -7},
     table({0, 5, 0}, {1, 5, 0}, {1, 5, 1}, -2)},
    {"B.y and C.y are used only where the whole corner is",
     {{0, 1, 0}, {4, 2, 0}, {9, 3, 4}, 10},
     table({0, 1, 0}, {4, 2, 0}, {9, 3, 4}, 11)},
    {"coordinates beyond 2^24 lose their low bits",
     {{16777217, -16777219, 2147483647}, {16777218, -16777219, 2147483647}, {1, 1, -2147483647}, 3},
     table({16777216.0f, -16777220.0f, 2147483648.0f}, {16777218.0f, -16777220.0f, 2147483648.0f},
           {1, 1, -2147483648.0f}, -16777216.0f)},
    {"A.y + height past 2^31 wraps before it is converted",
     {{0, 2147483647, 0}, {1, 0, 0}, {1, 0, 1}, 1},
     table({0, 2147483648.0f, 0}, {1, 0, 0}, {1, 0, 1}, -2147483648.0f)},
    {"A.y + height below -2^31 wraps too",
     {{0, -2147483647 - 1, 0}, {1, 0, 0}, {1, 0, 1}, -2},
     table({0, -2147483648.0f, 0}, {1, 0, 0}, {1, 0, 1}, 2147483648.0f)},
};

class AddBoxVertices : public ::testing::TestWithParam<BoxCase>
{
};

TEST_P(AddBoxVertices, AddsSixFacesOfFourVerticesInTableOrder)
{
    const BoxCase &c = GetParam();
    auto log = std::make_shared<Log>();
    auto mesh = buildBox(log, c.corners);

    // The arrays are copied into vectors to match the type facesOf returns.
    std::vector<std::vector<Vertex>> expected;
    for (const auto &face : c.faces)
        expected.emplace_back(face.begin(), face.end());
    EXPECT_EQ(facesOf(*mesh), expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, AddBoxVertices, ::testing::ValuesIn(kBoxCases),
                         [](const auto &testInfo) {
                             // Test names may hold only letters, digits and underscores, so "the
                             // viewer's box" becomes "the_viewer_s_box".
                             std::string name;
                             for (const char *p = testInfo.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

TEST(AddBox, CreatesAllSixFacesBeforeAnyVertex)
{
    auto log = std::make_shared<Log>();
    auto mesh = buildBox(log, {kViewerBox.A, kViewerBox.B, kViewerBox.C, kViewerBox.height});

    const std::vector<std::string> calls = log->texts();
    // Stops the test on a wrong count, because the loops below index into the list.
    ASSERT_EQ(calls.size(), 6u + 24u);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(calls[static_cast<size_t>(i)],
                  "mesh.CreateFace(face" + std::to_string(i + 1) + ")");
    // Four calls per face: entries 6 to 9 belong to face1, 10 to 13 to face2, and 26 to 29 to
    // face6.
    for (size_t i = 6; i < calls.size(); ++i) {
        const std::string face = "face" + std::to_string((i - 6) / 4 + 1);
        // Searching backwards from position 0 matches only a prefix. The coordinates are left to
        // the AddBoxVertices cases.
        EXPECT_EQ(calls[i].rfind(face + ".AddVertex(", 0), 0u) << calls[i];
    }
}

TEST(AddBox, LeavesTheFacesToTheBuilderAndTheBuilderToTheCaller)
{
    auto log = std::make_shared<Log>();
    auto mesh = buildBox(log, {kViewerBox.A, kViewerBox.B, kViewerBox.C, kViewerBox.height});

    EXPECT_EQ(mesh->refCount(), 1u);
    // A count of 1 means that AddBox released its own reference to the face and the builder holds
    // the remaining one.
    for (int f = 0; f < 6; ++f)
        EXPECT_EQ(mesh->face(f)->refCount(), 1u) << "face " << f;
    // Dropping the last reference must take the faces along; the log outlives them, so it can
    // still be asked.
    mesh.reset();
    EXPECT_EQ(log->liveObjects(), 0);
}

TEST(AddBox, ReadsCornersThatAliasEachOther)
{
    // One record passed as all three corners: nothing it writes may change them.
    auto log = std::make_shared<Log>();
    auto mesh = RefPtr<MeshBuilder>::adopt(new MeshBuilder(log, "mesh"));
    const TIntVector p = MakeIntVector(3, 4, 5);
    AddBox(mesh.get(), p, p, p, 2);

    const auto faces = facesOf(*mesh);
    // The top is 4 + 2 = 6, while the bottom vertex below still has the original height of 4.
    EXPECT_EQ(faces[5][0], (Vertex{3, 6, 5}));
    EXPECT_EQ(faces[4][3], (Vertex{3, 4, 5}));
}

TEST(AddBox, EveryFaceOfTheViewersBoxFacesOutwards)
{
    auto log = std::make_shared<Log>();
    auto mesh = buildBox(log, {kViewerBox.A, kViewerBox.B, kViewerBox.C, kViewerBox.height});
    // The middle of a box that spans -2 to 2 in x and y and -1 to 3 in z.
    const Vertex centre{0, 0, 1};

    for (const auto &face : facesOf(*mesh)) {
        const Vertex &v1 = face[0], &v2 = face[1], &v3 = face[2];
        const Vertex e1{v2.x - v1.x, v2.y - v1.y, v2.z - v1.z};
        const Vertex e2{v3.x - v1.x, v3.y - v1.y, v3.z - v1.z};
        // For the first face e1 = (0, 4, 0) and e2 = (4, 4, 0), so n = (0, 0, -16). Its middle
        // lies at (0, 0, -2) from the centre, and the dot product is 32, so it faces outwards.
        const Vertex n{e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z,
                       e1.x * e2.y - e1.y * e2.x};
        Vertex mid{0, 0, 0};
        for (const Vertex &v : face)
            mid = {mid.x + v.x / 4, mid.y + v.y / 4, mid.z + v.z / 4};
        const Vertex out{mid.x - centre.x, mid.y - centre.y, mid.z - centre.z};
        EXPECT_GT(n.x * out.x + n.y * out.y + n.z * out.z, 0.0f) << ::testing::PrintToString(face);
    }
}

// A builder that cannot make its third face: the other five still get theirs.
class FailingBuilder final : public IDirect3DRMMeshBuilder
{
public:
    // The counts are constants because the test keeps this builder on the stack; it must not
    // delete itself on Release.
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT CreateFace(IDirect3DRMFace **face) override
    {
        // Counts requests rather than faces made, so only the third one fails and later ones reach
        // the inner builder.
        if (++m_asked == 3) {
            *face = nullptr;
            return D3DRMERR_OUTOFMEMORY;
        }
        return m_inner->CreateFace(face);
    }
    int GetFaceCount() override { return m_inner->GetFaceCount(); }

    // Must stay declared before m_inner, whose initialiser uses it; members are initialised in
    // declaration order.
    std::shared_ptr<Log> log = std::make_shared<Log>();
    RefPtr<MeshBuilder> m_inner = RefPtr<MeshBuilder>::adopt(new MeshBuilder(log, "mesh"));

private:
    int m_asked = 0;
};

TEST(AddBox, GoesOnWhenAFaceCannotBeMade)
{
    FailingBuilder builder;
    AddBox(&builder, kViewerBox.A, kViewerBox.B, kViewerBox.C, kViewerBox.height);

    ASSERT_EQ(builder.GetFaceCount(), 5);
    for (int f = 0; f < 5; ++f)
        EXPECT_EQ(builder.m_inner->face(f)->GetVertexCount(), 4);
    // With the third face missing, the fourth moves up to index 2, and its first vertex is the
    // whole corner B.
    EXPECT_EQ(facesOf(*builder.m_inner)[2][0], (Vertex{2, -2, -1})); // the right face
}

} // namespace
