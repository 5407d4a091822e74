/*
 * Tests the built library as a loaded module: its file name, what it exports, and whether a root
 * made through its entry point can draw. The drawing test renders a lit square into an offscreen
 * surface and reads two pixels back.
 */
#include "LoadedModule.h"

#include <LitSquare.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <memory>
#include <offscreen/BackSurface.h>
#include <offscreen/Context.h>
#include <retained/D3DRM.h>
#include <retained/RefPtr.h>
#include <retained/SurfaceDescription.h>

namespace {

class ModuleTest : public LoadedModule
{
};

TEST_F(ModuleTest, FileNameIsTheOneTheDisplayComponentLoads)
{
    const std::string path = D3DRM_MODULE_PATH;
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole path is compared.
    EXPECT_EQ(path.substr(path.rfind('/') + 1), kDirect3DRMLibraryName);
}

TEST_F(ModuleTest, ExportsOnlyTheEntryPoint)
{
    EXPECT_NE(dlsym(m_module, kDirect3DRMCreateName), nullptr);
    // The implementation's own functions stay inside.
    EXPECT_EQ(dlsym(m_module, "_ZN8retained10createRootEv"), nullptr);
}

TEST_F(ModuleTest, EntryPointMakesARootThatDraws)
{
    const PFN_Direct3DRMCreate create = entryPoint();
    ASSERT_NE(create, nullptr);
    EXPECT_EQ(create(nullptr), D3DRMERR_BADVALUE);

    // The context comes first because the surface is created from it. Both are declared outside
    // the block below, so they outlive the device that draws into the surface.
    offscreen::Failure failure = offscreen::Failure::None;
    auto context = offscreen::Context::create(&failure);
    ASSERT_TRUE(context);
    auto surface = offscreen::BackSurface::create(*context, 64, 48, true, &failure);
    ASSERT_TRUE(surface);
    {
        // Objects made by the library are released at the end of this block, before TearDown
        // closes it.
        RefPtr<IDirect3DRM> root;
        ASSERT_EQ(create(root.put()), D3DRM_OK);
        ASSERT_TRUE(root);
        const D3DRMSURFACE description = describeSurface(*surface);
        RefPtr<IDirect3DRMDevice2> device;
        ASSERT_EQ(root->CreateDeviceFromSurface(&description, device.put()), D3DRM_OK);
        RefPtr<IDirect3DRMFrame> scene, camera;
        root->CreateFrame(nullptr, scene.put());
        root->CreateFrame(scene.get(), camera.put());
        RefPtr<IDirect3DRMViewport> viewport;
        ASSERT_EQ(root->CreateViewport(device.get(), camera.get(), 0, 0, 64, 48, viewport.put()),
                  D3DRM_OK);
        addLitSquare(*root, *scene, 1.0f, 0.5f, 0.0f);

        EXPECT_EQ(viewport->Clear(), D3DRM_OK);
        EXPECT_EQ(viewport->Render(scene.get()), D3DRM_OK);
        EXPECT_EQ(device->Update(), D3DRM_OK);
    }
    // Index 24 * 64 + 32 is the pixel in column 32 of row 24, the middle of the 64 x 48 surface.
    // The square's 0.5 green becomes 0x80; the corner pixel, outside the square, keeps the black
    // of Clear.
    EXPECT_EQ(offscreen::toArgb(surface->pixels()[24 * 64 + 32], surface->layout()), 0xffff8000u);
    EXPECT_EQ(offscreen::toArgb(surface->pixels()[0], surface->layout()), 0xff000000u);
}

} // namespace
