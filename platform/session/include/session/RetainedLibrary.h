#pragma once

#include <retained/D3DRM.h>

namespace display {

// The loaded retained-mode library: unloading it (destroying this) must come
// after every object it made is released.
class RetainedLibrary
{
public:
    virtual ~RetainedLibrary() = default;

    // Calls the library's entry point for a new retained-mode root.
    virtual HRESULT Direct3DRMCreate(IDirect3DRM **root) = 0;
};

} // namespace display
