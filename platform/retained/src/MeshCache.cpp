/*
 * Keeps one set of GL buffers for each mesh, keyed by the mesh's address. The lifetime token shows
 * whether the address still means the same mesh, and the version whether its geometry has changed.
 * upToDate rebuilds a stale copy through a staging list shared by all meshes. Uploading and
 * deleting need the owning context current; abandon is for when that context is gone.
 */
#include "MeshCache.h"

#include <algorithm>
#include <new>
#include <offscreen/LitVertexLayout.h>

namespace retained {

void GpuMesh::upload(const IndexedTriangles &triangles)
{
    if (!vertexArray) {
        vertices = offscreen::GlBuffer::create();
        indices = offscreen::GlBuffer::create();
        vertexArray = offscreen::GlVertexArray::create();
        glBindVertexArray(vertexArray.id());
        // Attribute pointers record the array buffer bound when they are set, so this bind comes
        // before the layout.
        glBindBuffer(GL_ARRAY_BUFFER, vertices.id());
        offscreen::describeLitVertices<GpuVertex>();
        // The element buffer binding is part of the vertex array's state.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices.id());
    }
    const std::vector<GpuVertex> &corners = triangles.vertices();
    const std::vector<std::uint32_t> &order = triangles.indices();
    // Binding the vertex array also brings back its element buffer, which the second glBufferData
    // fills; the array buffer is not restored that way and is bound by hand.
    glBindVertexArray(vertexArray.id());
    glBindBuffer(GL_ARRAY_BUFFER, vertices.id());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(corners.size() * sizeof(GpuVertex)),
                 corners.data(), GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(order.size() * sizeof(std::uint32_t)), order.data(),
                 GL_STATIC_DRAW);
    indexCount = static_cast<GLsizei>(order.size());
    // True for an empty mesh too, as all_of finds no counterexample.
    opaque = std::all_of(corners.begin(), corners.end(),
                         [](const GpuVertex &corner) { return corner.colour[3] == 255; });
}

void GpuMesh::release()
{
    vertices.release();
    indices.release();
    vertexArray.release();
}

const GpuMesh *MeshCache::upToDate(const MeshBuilder &mesh)
{
    auto found = m_meshes.find(&mesh);
    if (found != m_meshes.end()) {
        Entry &entry = found->second;
        // Same address but another mesh: the old one has gone.
        const bool same = entry.lifetime.lock() == mesh.lifetime();
        // A mesh that merely changed keeps its entry, and upload refills the same GL objects. An
        // expired token locks to null, which never equals a living mesh's.
        if (same && entry.version == mesh.version())
            return &entry.gpu;
        if (!same)
            m_meshes.erase(found);
    }

    // Staging comes before any GL call or new entry. If memory runs out, an existing entry keeps
    // its old version, so the next call tries again.
    Entry *entry = nullptr;
    try {
        m_staging.clear();
        mesh.appendTriangles(m_staging);
        entry = &m_meshes[&mesh];
    } catch (const std::bad_alloc &) {
        m_staging.clear();
        m_staging.shrink();
        return nullptr;
    }
    entry->gpu.upload(m_staging);
    entry->lifetime = mesh.lifetime();
    entry->version = mesh.version();
    m_staging.clear();
    m_staging.shrink();
    // The pointer survives later insertions, since unordered_map does not move its elements, but
    // not the removal of this entry.
    return &entry->gpu;
}

void MeshCache::dropGone()
{
    for (auto it = m_meshes.begin(); it != m_meshes.end();) {
        if (it->second.lifetime.expired())
            it = m_meshes.erase(it);
        else
            ++it;
    }
}

void MeshCache::clear()
{
    m_meshes.clear();
}

void MeshCache::abandon()
{
    // Released first, so that destroying the entries finds no GL objects left to delete.
    for (auto &entry : m_meshes)
        entry.second.gpu.release();
    m_meshes.clear();
}

} // namespace retained
