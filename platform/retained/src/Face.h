#pragma once

#include "RefCounted.h"

#include <glm/vec3.hpp>
#include <vector>

namespace retained {

class MeshBuilder;

// One polygon of a mesh: its vertices in order and its colour. A change marks
// its mesh for upload again; a face whose mesh has gone keeps its data.
class Face final : public RefCounted<IDirect3DRMFace>
{
public:
    explicit Face(MeshBuilder *owner) : m_owner(owner) {}

    HRESULT AddVertex(D3DVALUE x, D3DVALUE y, D3DVALUE z) override;
    HRESULT SetColorRGB(D3DVALUE red, D3DVALUE green, D3DVALUE blue) override;
    int GetVertexCount() override;
    HRESULT GetVertex(int index, D3DVECTOR *vertex) override;

    const std::vector<glm::vec3> &vertices() const { return m_vertices; }
    const glm::vec3 &colour() const { return m_colour; }
    // Called by the mesh as it goes.
    void detach() { m_owner = nullptr; }

private:
    MeshBuilder *m_owner;
    std::vector<glm::vec3> m_vertices;
    glm::vec3 m_colour{1.0f};
};

} // namespace retained
