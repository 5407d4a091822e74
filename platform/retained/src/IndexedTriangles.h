#pragma once

#include <cstdint>
#include <vector>

namespace retained {

// What a mesh's faces become for OpenGL: one vertex of a triangle.
struct GpuVertex
{
    float position[3];
    float normal[3];
    std::uint8_t colour[4];
};

// A triangle list with each distinct vertex stored once: triangles that share
// a corner with the same normal and colour (faces of one flat surface) share
// its vertex, so the vertex shader runs once for it. Vertices are the same
// only when every byte is; the triangles keep the order they were added in.
class IndexedTriangles
{
public:
    void clear();
    void addTriangle(const GpuVertex &a, const GpuVertex &b, const GpuVertex &c);
    // Gives back the memory of a big mesh once it has been uploaded.
    void shrink();

    const std::vector<GpuVertex> &vertices() const { return m_vertices; }
    const std::vector<std::uint32_t> &indices() const { return m_indices; }

private:
    std::uint32_t indexOf(const GpuVertex &vertex);
    void grow();

    std::vector<GpuVertex> m_vertices;
    std::vector<std::uint32_t> m_indices;
    // Open addressing over m_vertices: index + 1, or 0 for an empty slot.
    std::vector<std::uint32_t> m_slots;
};

} // namespace retained
