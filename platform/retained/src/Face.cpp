/*
 * Stores one polygon's vertices and colour, and tells the owning mesh after each accepted change.
 * Input that isn't finite is refused before anything is stored, so a failed call neither alters
 * the face nor notifies the mesh.
 */
#include "Face.h"

#include "MeshBuilder.h"

#include <cmath>
#include <glm/common.hpp>
#include <new>

namespace retained {

HRESULT Face::AddVertex(D3DVALUE x, D3DVALUE y, D3DVALUE z)
{
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z))
        return D3DRMERR_BADVALUE;
    try {
        m_vertices.emplace_back(x, y, z);
    } catch (const std::bad_alloc &) {
        return D3DRMERR_OUTOFMEMORY;
    }
    // Null once the mesh has detached this face.
    if (m_owner != nullptr)
        m_owner->changed();
    return D3DRM_OK;
}

HRESULT Face::SetColorRGB(D3DVALUE red, D3DVALUE green, D3DVALUE blue)
{
    if (!std::isfinite(red) || !std::isfinite(green) || !std::isfinite(blue))
        return D3DRMERR_BADVALUE;
    // Finite but out-of-range colours are accepted and clamped: (1.5, -0.2, 0.5) becomes (1, 0,
    // 0.5).
    m_colour = glm::clamp(glm::vec3(red, green, blue), 0.0f, 1.0f);
    if (m_owner != nullptr)
        m_owner->changed();
    return D3DRM_OK;
}

int Face::GetVertexCount()
{
    return static_cast<int>(m_vertices.size());
}

HRESULT Face::GetVertex(int index, D3DVECTOR *vertex)
{
    if (vertex == nullptr || index < 0 || index >= GetVertexCount())
        return D3DRMERR_BADVALUE;
    const glm::vec3 &v = m_vertices[static_cast<std::size_t>(index)];
    *vertex = D3DVECTOR{v.x, v.y, v.z};
    return D3DRM_OK;
}

} // namespace retained
