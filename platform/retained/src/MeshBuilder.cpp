/*
 * Owns a mesh's faces and turns them into triangles for upload. CreateFace appends a face and
 * raises the version, which tells caches that their copy is out of date. appendTriangles walks the
 * faces in creation order, takes one flat normal from the first three vertices of each, and leaves
 * the merging of shared corners to IndexedTriangles.
 */
#include "MeshBuilder.h"

#include <cmath>
#include <glm/geometric.hpp>
#include <new>

namespace retained {

// A caller's reference can keep a face alive longer than the mesh, so each face is detached before
// the mesh address it was made with goes stale.
MeshBuilder::~MeshBuilder()
{
    for (const RefPtr<Face> &face : m_faces)
        face->detach();
}

HRESULT MeshBuilder::CreateFace(IDirect3DRMFace **face)
{
    if (face == nullptr)
        return D3DRMERR_BADVALUE;
    *face = nullptr;
    try {
        RefPtr<Face> created = make<Face>(this);
        m_faces.push_back(created);
        changed();
        return handOut(created, face);
    } catch (const std::bad_alloc &) {
        return D3DRMERR_OUTOFMEMORY;
    }
}

int MeshBuilder::GetFaceCount()
{
    return static_cast<int>(m_faces.size());
}

namespace {

GpuVertex gpuVertex(const glm::vec3 &p, const glm::vec3 &n, const glm::vec3 &colour)
{
    // Rounds to the nearest step, so 0.5 becomes 127.5 and then 128; channels are expected within
    // 0 to 1.
    auto byte = [](float c) { return static_cast<std::uint8_t>(std::lround(c * 255.0f)); };
    return GpuVertex{
        {p.x, p.y, p.z}, {n.x, n.y, n.z}, {byte(colour.r), byte(colour.g), byte(colour.b), 255}};
}

} // namespace

void MeshBuilder::appendTriangles(IndexedTriangles &out) const
{
    for (const RefPtr<Face> &face : m_faces) {
        const std::vector<glm::vec3> &v = face->vertices();
        if (v.size() < 3)
            continue;
        // Double precision: edges of ~1e8 would overflow nothing, but their
        // cross product loses the direction of thin faces in single.
        const glm::dvec3 cross =
            glm::cross(glm::dvec3(v[1]) - glm::dvec3(v[0]), glm::dvec3(v[2]) - glm::dvec3(v[0]));
        const double length = glm::length(cross);
        // Written as a negation so that a NaN length is skipped as well as a zero one, which could
        // not be divided by.
        if (!(length > 0.0) || !std::isfinite(length))
            continue;
        const glm::vec3 normal(cross / length);
        const GpuVertex first = gpuVertex(v[0], normal, face->colour());
        GpuVertex previous = gpuVertex(v[1], normal, face->colour());
        // Five vertices give the triangles (0,1,2), (0,2,3) and (0,3,4).
        for (std::size_t i = 2; i < v.size(); ++i) {
            const GpuVertex next = gpuVertex(v[i], normal, face->colour());
            out.addTriangle(first, previous, next);
            previous = next;
        }
    }
}

} // namespace retained
