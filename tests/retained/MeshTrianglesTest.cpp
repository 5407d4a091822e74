/*
 * Checks how a mesh builder's faces become triangles for drawing. The parameterised suite builds
 * one face through the interface, reaches the implementation class behind it and expands the
 * indexed triangles into a plain list, which it compares with the expected fan and normal. The
 * remaining tests cover face and vertex counts, the version that changes with the mesh, colour
 * conversion, and a face used after its mesh is gone.
 */
#include "MeshBuilder.h"
#include "Root.h"

#include <CaseName.h>
#include <cmath>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace {

using rows::PrintTo;

// The triangle list the indices spell out, three vertices a triangle.
std::vector<retained::GpuVertex> expanded(const retained::MeshBuilder &mesh)
{
    retained::IndexedTriangles triangles;
    mesh.appendTriangles(triangles);
    std::vector<retained::GpuVertex> out;
    // The checked at() throws on an index past the vertex list, which fails the test instead of
    // reading stray memory.
    for (std::uint32_t index : triangles.indices())
        out.push_back(triangles.vertices().at(index));
    return out;
}

struct FaceCase
{
    std::string name;
    std::vector<D3DVECTOR> vertices;
    // A face of n vertices with an area gives n - 2 triangles; one without an area, or with fewer
    // than three vertices, gives none.
    std::size_t triangles;
    D3DVECTOR normal; // of every triangle, when there are any
};

class MeshTrianglesTest : public ::testing::TestWithParam<FaceCase>
{
};

TEST_P(MeshTrianglesTest, FaceBecomesAFanWithItsNormal)
{
    const FaceCase &c = GetParam();
    RefPtr<IDirect3DRM> root = retained::createRoot();
    RefPtr<IDirect3DRMMeshBuilder> builder;
    ASSERT_EQ(root->CreateMeshBuilder(builder.put()), D3DRM_OK);
    RefPtr<IDirect3DRMFace> face;
    ASSERT_EQ(builder->CreateFace(face.put()), D3DRM_OK);
    for (const D3DVECTOR &v : c.vertices)
        ASSERT_EQ(face->AddVertex(v.x, v.y, v.z), D3DRM_OK);

    // A cast to a reference throws if the object is of another class, so no null check is needed.
    const std::vector<retained::GpuVertex> out =
        expanded(dynamic_cast<retained::MeshBuilder &>(*builder));
    // Must stop the test on a wrong count, because the loop below indexes out by 3 * t.
    ASSERT_EQ(out.size(), 3 * c.triangles);
    for (std::size_t t = 0; t < c.triangles; ++t) {
        // A fan from the first vertex, in the face's order.
        const D3DVECTOR &first = c.vertices[0];
        // Each line checks another corner and another coordinate: the shared first vertex, then
        // vertices t + 1 and t + 2. For t = 1 in BoxFront these are corners 0, 2 and 3.
        EXPECT_EQ(out[3 * t].position[0], first.x);
        EXPECT_EQ(out[3 * t + 1].position[1], c.vertices[t + 1].y);
        EXPECT_EQ(out[3 * t + 2].position[2], c.vertices[t + 2].z);
    }
    for (const retained::GpuVertex &v : out) {
        EXPECT_NEAR(v.normal[0], c.normal.x, 1e-6);
        EXPECT_NEAR(v.normal[1], c.normal.y, 1e-6);
        EXPECT_NEAR(v.normal[2], c.normal.z, 1e-6);
        // No colour was set on the face, so it must come out white.
        EXPECT_EQ(v.colour[0], 255);
        EXPECT_EQ(v.colour[1], 255);
        EXPECT_EQ(v.colour[2], 255);
        for (float p : v.position)
            EXPECT_TRUE(std::isfinite(p));
    }
}

const float kHuge = 2.2e8f;
// ZeroArea has four vertices, but its first two coincide, so the edge v2 - v1 and the cross
// product are zero and nothing is drawn. In Triangle, (0, 0, 1) x (1, 0, 0) gives (0, 1, 0). In
// Huge the edges are (0, 2k, 0) and (2k, 2k, 0), with k for kHuge, whose product (0, 0, -4k * k)
// must still scale to (0, 0, -1).
INSTANTIATE_TEST_SUITE_P(
    Cases, MeshTrianglesTest,
    ::testing::Values(
        FaceCase{"Empty", {}, 0, {}}, FaceCase{"TwoVertices", {{0, 0, 0}, {1, 0, 0}}, 0, {}},
        // The box's front face: (v2 - v1) x (v3 - v1) points at -z.
        FaceCase{"BoxFront", {{-2, -2, -1}, {-2, 2, -1}, {2, 2, -1}, {2, -2, -1}}, 2, {0, 0, -1}},
        FaceCase{"Triangle", {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}, 1, {0, 1, 0}},
        FaceCase{
            "Pentagon", {{0, 0, 0}, {0, 1, 0}, {1, 2, 0}, {2, 1, 0}, {2, 0, 0}}, 3, {0, 0, -1}},
        FaceCase{"ZeroArea", {{-2, -2, -1}, {-2, -2, -1}, {2, -2, -1}, {2, -2, -1}}, 0, {}},
        FaceCase{"Collinear", {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}}, 0, {}},
        FaceCase{"Huge",
                 {{-kHuge, -kHuge, kHuge}, {-kHuge, kHuge, kHuge}, {kHuge, kHuge, kHuge}},
                 1,
                 {0, 0, -1}}),
    CaseName());

TEST(MeshBuilderTest, FacesAreCountedAndChangesMarkTheMesh)
{
    RefPtr<IDirect3DRM> root = retained::createRoot();
    RefPtr<IDirect3DRMMeshBuilder> builder;
    root->CreateMeshBuilder(builder.put());
    auto &mesh = dynamic_cast<retained::MeshBuilder &>(*builder);
    RefPtr<IDirect3DRMFace> face;
    builder->CreateFace(face.put());
    EXPECT_EQ(builder->GetFaceCount(), 1);
    EXPECT_EQ(face->GetVertexCount(), 0);

    // The version is compared only for being different, so the test does not depend on how it
    // advances.
    const auto before = mesh.version();
    face->AddVertex(1, 2, 3);
    EXPECT_NE(mesh.version(), before);
    const auto afterVertex = mesh.version();
    face->SetColorRGB(2.0f, 0.5f, -1.0f);
    EXPECT_NE(mesh.version(), afterVertex);

    D3DVECTOR v{};
    EXPECT_EQ(face->GetVertex(0, &v), D3DRM_OK);
    EXPECT_EQ(v.z, 3.0f);
    EXPECT_EQ(face->GetVertex(1, &v), D3DRMERR_BADVALUE);
    EXPECT_EQ(face->AddVertex(NAN, 0, 0), D3DRMERR_BADVALUE);
    // The refused NaN vertex must not have been added.
    EXPECT_EQ(face->GetVertexCount(), 1);

    // Two more vertices complete a triangle; with one vertex the face would give no output to read
    // the colour from.
    face->AddVertex(1, 3, 3);
    face->AddVertex(2, 3, 3);
    const std::vector<retained::GpuVertex> out = expanded(mesh);
    ASSERT_EQ(out.size(), 3u);
    // Colours are clamped into 0 to 1 before they become bytes.
    EXPECT_EQ(out[0].colour[0], 255);
    // 0.5 * 255 = 127.5 rounds up to 128. The red of 2.0 is cut to 1 and gives 255, the blue of
    // -1.0 is cut to 0.
    EXPECT_EQ(out[0].colour[1], 128);
    EXPECT_EQ(out[0].colour[2], 0);
}

TEST(MeshBuilderTest, FaceOutlivingItsMeshKeepsItsData)
{
    RefPtr<IDirect3DRM> root = retained::createRoot();
    RefPtr<IDirect3DRMFace> face;
    {
        RefPtr<IDirect3DRMMeshBuilder> builder;
        root->CreateMeshBuilder(builder.put());
        builder->CreateFace(face.put());
    }
    // With a live mesh, adding a vertex also changes the mesh's version. Here the builder was
    // released at the end of the block, so the face has to work without it.
    EXPECT_EQ(face->AddVertex(1, 2, 3), D3DRM_OK);
    EXPECT_EQ(face->GetVertexCount(), 1);
}

} // namespace
