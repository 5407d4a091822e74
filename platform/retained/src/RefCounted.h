#pragma once

#include <memory>
#include <retained/D3DRM.h>
#include <retained/RefPtr.h>
#include <utility>

namespace retained {

// Gives one of the 3D interfaces its intrusive reference count. Objects are
// made only through make(), which hands back the first reference; the last
// Release destroys the object.
template <typename Interface> class RefCounted : public Interface
{
public:
    ULONG AddRef() override { return ++m_references; }
    ULONG Release() override
    {
        const ULONG left = --m_references;
        if (left == 0) {
            // The object was made by make_unique in make(); hand it back to one.
            std::unique_ptr<RefCounted> self(this);
        }
        return left;
    }

    template <typename T, typename... Args> static RefPtr<T> make(Args &&...args)
    {
        return RefPtr<T>::adopt(std::make_unique<T>(std::forward<Args>(args)...).release());
    }

    virtual ~RefCounted() = default;

protected:
    RefCounted() = default;

private:
    ULONG m_references = 1;
};

// Hands a new reference to *out, as the Create... operations do.
template <typename Interface, typename T> HRESULT handOut(const RefPtr<T> &object, Interface **out)
{
    Interface *p = object.get();
    p->AddRef();
    *out = p;
    return D3DRM_OK;
}

} // namespace retained
