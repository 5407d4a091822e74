#include "Root.h"

// The one symbol the library exports (see d3drm.map): the display component
// finds it by name after loading the library.
extern "C" __attribute__((visibility("default"))) HRESULT Direct3DRMCreate(IDirect3DRM **root)
{
    if (root == nullptr)
        return D3DRMERR_BADVALUE;
    RefPtr<IDirect3DRM> created = retained::createRoot();
    *root = created.get();
    if (!created)
        return D3DRMERR_OUTOFMEMORY;
    created->AddRef();
    return D3DRM_OK;
}
