/*
 * Keeps the faces and vertices a caller makes and tallies its references, so a check can read them
 * afterwards.
 */
#include "CountingMeshBuilder.h"

ULONG CountingMeshBuilder::Face::Release()
{
    // The last reference is the builder's own, so a count of 1 stays 1 and only the flag records
    // the extra release.
    if (m_references <= 1) {
        m_overReleased = true;
        return m_references;
    }
    return --m_references;
}

HRESULT CountingMeshBuilder::Face::AddVertex(D3DVALUE x, D3DVALUE y, D3DVALUE z)
{
    m_vertices.push_back({x, y, z});
    return D3DRM_OK;
}

HRESULT CountingMeshBuilder::Face::GetVertex(int index, D3DVECTOR *vertex)
{
    if (index < 0 || index >= GetVertexCount() || !vertex)
        return D3DRMERR_BADVALUE;
    *vertex = m_vertices[static_cast<std::size_t>(index)];
    return D3DRM_OK;
}

ULONG CountingMeshBuilder::Release()
{
    if (m_references <= 1) {
        m_overReleased = true;
        return m_references;
    }
    return --m_references;
}

HRESULT CountingMeshBuilder::CreateFace(IDirect3DRMFace **face)
{
    const int call = m_createFaceCalls++;
    // The bound of 32 keeps the shift defined; later calls succeed.
    if (call < 32 && (m_failMask >> call) & 1u) {
        *face = nullptr;
        return D3DRMERR_OUTOFMEMORY;
    }
    m_faces.push_back(std::make_unique<Face>());
    Face *made = m_faces.back().get();
    // The caller's reference: the count is now 2.
    made->AddRef();
    *face = made;
    return D3DRM_OK;
}
