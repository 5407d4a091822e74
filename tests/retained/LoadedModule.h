#pragma once

// The built library loaded by path, as the display component loads it by
// name, and closed at the end of each test. Whatever a test made through it
// must be released before then: the library's code goes with it.

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <retained/D3DRM.h>
#include <retained/RefPtr.h>

class LoadedModule : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_module = dlopen(D3DRM_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(m_module, nullptr) << dlerror();
    }
    void TearDown() override
    {
        if (m_module != nullptr)
            dlclose(m_module);
    }

    // The library's entry point; null when it does not export one.
    PFN_Direct3DRMCreate entryPoint() const
    {
        return reinterpret_cast<PFN_Direct3DRMCreate>(dlsym(m_module, kDirect3DRMCreateName));
    }

    void *m_module = nullptr;
};
