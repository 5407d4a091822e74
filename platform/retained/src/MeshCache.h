#pragma once

#include "IndexedTriangles.h"
#include "MeshBuilder.h"

#include <cstdint>
#include <memory>
#include <offscreen/GlObject.h>
#include <unordered_map>

namespace retained {

// One mesh's triangles on the GPU: its vertex and index buffers and the vertex
// array that reads them. Its GL objects belong to the context current when
// they were made.
struct GpuMesh
{
    GLsizei indexCount = 0;
    // No vertex is translucent: blending would leave every pixel as drawn.
    bool opaque = true;
    offscreen::GlBuffer vertices;
    offscreen::GlBuffer indices;
    offscreen::GlVertexArray vertexArray;

    // Uploads triangles, making the buffers and the vertex array first if
    // there are none. Leaves the vertex array bound.
    void upload(const IndexedTriangles &triangles);
    // Forgets the GL objects without deleting them (their context is gone).
    void release();
};

// One GPU copy of each mesh drawn, made again only when the mesh has changed,
// and dropped once the mesh itself has gone. Knows nothing of how meshes are
// drawn.
class MeshCache
{
public:
    // The copy of mesh as it stands now, uploaded first when it is new or has
    // changed since; null when there is no memory to stage it.
    const GpuMesh *upToDate(const MeshBuilder &mesh);
    // Deletes the copies of meshes that have gone.
    void dropGone();
    // Deletes every copy now (their context is current).
    void clear();
    // Forgets every copy without deleting it (their context is gone).
    void abandon();
    std::size_t size() const { return m_meshes.size(); }

private:
    struct Entry
    {
        std::weak_ptr<const int> lifetime;
        std::uint64_t version = 0;
        GpuMesh gpu;
    };
    std::unordered_map<const MeshBuilder *, Entry> m_meshes;
    IndexedTriangles m_staging; // reused for uploads
};

} // namespace retained
