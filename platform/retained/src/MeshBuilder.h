#pragma once

#include "Face.h"
#include "IndexedTriangles.h"
#include "RefCounted.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace retained {

// A mesh: an ordered list of faces. It keeps the geometry on the CPU and
// counts its changes, so each device uploads it again only when it changed.
class MeshBuilder final : public RefCounted<IDirect3DRMMeshBuilder>
{
public:
    MeshBuilder() = default;
    ~MeshBuilder() override;

    HRESULT CreateFace(IDirect3DRMFace **face) override;
    int GetFaceCount() override;

    const std::vector<RefPtr<Face>> &faces() const { return m_faces; }
    void changed() { ++m_version; }
    std::uint64_t version() const { return m_version; }
    // Lives exactly as long as the mesh: lets a device's cache tell a mesh
    // that has gone from a new one at the same address.
    const std::shared_ptr<const int> &lifetime() const { return m_lifetime; }

    // Appends the drawable faces as triangles: each face of three or more
    // vertices as a fan from its first vertex, with the normal
    // (v2 - v1) x (v3 - v1) normalised. Faces of zero area are left out.
    void appendTriangles(IndexedTriangles &out) const;

private:
    std::vector<RefPtr<Face>> m_faces;
    std::uint64_t m_version = 0;
    std::shared_ptr<const int> m_lifetime = std::make_shared<const int>(0);
};

} // namespace retained
