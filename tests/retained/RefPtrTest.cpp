// The smart pointer's conversions: implicit only where the raw pointer's are,
// and a downcast only through the checked refPtrCast.

#include "Root.h"

#include <gtest/gtest.h>
#include <retained/D3DRM.h>
#include <retained/RefPtr.h>
#include <type_traits>
#include <utility>

namespace {

using FramePtr = RefPtr<IDirect3DRMFrame>;
using VisualPtr = RefPtr<IDirect3DRMVisual>;
using MeshPtr = RefPtr<IDirect3DRMMeshBuilder>;
using LightPtr = RefPtr<IDirect3DRMLight>;

// A frame is a visual: the upcast converts, by copy, by move and by assignment.
static_assert(std::is_convertible_v<const FramePtr &, VisualPtr>);
static_assert(std::is_convertible_v<FramePtr &&, VisualPtr>);
static_assert(std::is_assignable_v<VisualPtr &, const FramePtr &>);
static_assert(std::is_assignable_v<VisualPtr &, MeshPtr &&>);

// A visual need not be a frame: the downcast compiles neither implicitly nor
// explicitly, nor as an assignment.
static_assert(!std::is_constructible_v<FramePtr, const VisualPtr &>);
static_assert(!std::is_constructible_v<FramePtr, VisualPtr &&>);
static_assert(!std::is_assignable_v<FramePtr &, const VisualPtr &>);
static_assert(!std::is_assignable_v<MeshPtr &, VisualPtr &&>);

// Unrelated interfaces do not convert either way.
static_assert(!std::is_constructible_v<FramePtr, const LightPtr &>);
static_assert(!std::is_constructible_v<LightPtr, const FramePtr &>);

// The references an object has now: one more than its count after AddRef.
ULONG references(IUnknown *object)
{
    const ULONG count = object->AddRef();
    object->Release();
    return count - 1;
}

class RefPtrTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(m_root->CreateFrame(nullptr, m_frame.put()), D3DRM_OK);
        ASSERT_EQ(m_root->CreateMeshBuilder(m_mesh.put()), D3DRM_OK);
    }

    RefPtr<IDirect3DRM> m_root = retained::createRoot();
    FramePtr m_frame;
    MeshPtr m_mesh;
};

TEST_F(RefPtrTest, AnUpcastSharesTheObjectWithAReferenceOfItsOwn)
{
    VisualPtr visual = m_frame;
    EXPECT_EQ(visual.get(), static_cast<IDirect3DRMVisual *>(m_frame.get()));
    EXPECT_EQ(references(m_frame.get()), 2u);

    VisualPtr moved = std::move(m_frame);
    EXPECT_FALSE(m_frame);
    EXPECT_EQ(references(moved.get()), 2u) << "a move takes the reference over";

    visual = m_mesh;
    EXPECT_EQ(references(moved.get()), 1u) << "assigning dropped the frame";
    EXPECT_EQ(references(m_mesh.get()), 2u);
}

TEST_F(RefPtrTest, ACheckedDowncastGivesTheObjectOnlyWhenItIsOne)
{
    const VisualPtr frameVisual = m_frame;
    const FramePtr back = refPtrCast<IDirect3DRMFrame>(frameVisual);
    EXPECT_EQ(back, m_frame);
    EXPECT_EQ(references(m_frame.get()), 3u) << "the cast holds a reference of its own";

    const VisualPtr meshVisual = m_mesh;
    EXPECT_FALSE(refPtrCast<IDirect3DRMFrame>(meshVisual)) << "a mesh is no frame";
    EXPECT_EQ(references(m_mesh.get()), 2u) << "a failed cast takes no reference";

    EXPECT_FALSE(refPtrCast<IDirect3DRMFrame>(VisualPtr()));
}

} // namespace
