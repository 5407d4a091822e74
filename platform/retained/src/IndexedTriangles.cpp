/*
 * Turns a stream of triangle corners into a vertex array and an index list, storing byte-identical
 * corners once. addTriangle sends each corner through indexOf, which probes a power-of-two hash
 * table and appends the vertex only on a miss; grow rebuilds that table from the vertex array.
 * Table entries are positions in the vertex array, so the two have to be emptied together.
 */
#include "IndexedTriangles.h"

#include <cstring>
#include <limits>
#include <new>

namespace retained {

// Two sets of three floats and four bytes make 28 with no padding, whose stray values would make
// equal vertices differ.
static_assert(sizeof(GpuVertex) == 28, "vertices are compared and hashed as their bytes");

namespace {

std::uint64_t hashOf(const GpuVertex &vertex)
{
    std::uint32_t words[7];
    std::memcpy(words, &vertex, sizeof words);
    std::uint64_t h = 0x9e3779b97f4a7c15u;
    for (std::uint32_t w : words) {
        h ^= w;
        h *= 0xff51afd7ed558ccdu;
        h ^= h >> 32;
    }
    return h;
}

// Compares the same bytes that hashOf reads, so equal vertices share a hash; 0.0 and -0.0 count as
// different.
bool sameBytes(const GpuVertex &a, const GpuVertex &b)
{
    return std::memcmp(&a, &b, sizeof(GpuVertex)) == 0;
}

} // namespace

void IndexedTriangles::clear()
{
    m_vertices.clear();
    m_indices.clear();
    m_slots.clear();
}

// Swapping with empty vectors frees the capacity that clear() keeps. The contents go too, so call
// it only when they are no longer needed; up to 65536 elements, the storage stays for reuse.
void IndexedTriangles::shrink()
{
    constexpr std::size_t kKept = std::size_t{1} << 16;
    if (m_indices.capacity() > kKept || m_vertices.capacity() > kKept) {
        std::vector<GpuVertex>().swap(m_vertices);
        std::vector<std::uint32_t>().swap(m_indices);
        std::vector<std::uint32_t>().swap(m_slots);
    }
}

void IndexedTriangles::addTriangle(const GpuVertex &a, const GpuVertex &b, const GpuVertex &c)
{
    for (const GpuVertex *v : {&a, &b, &c})
        m_indices.push_back(indexOf(*v));
}

void IndexedTriangles::grow()
{
    // At most half full, so a probe ends soon on an empty slot.
    const std::size_t size = m_slots.empty() ? 64 : m_slots.size() * 2;
    // Built aside and swapped in at the end, so a failed allocation leaves the old table whole.
    std::vector<std::uint32_t> slots(size, 0);
    const std::size_t mask = size - 1;
    for (std::size_t i = 0; i < m_vertices.size(); ++i) {
        std::size_t slot = hashOf(m_vertices[i]) & mask;
        while (slots[slot] != 0)
            slot = (slot + 1) & mask;
        slots[slot] = static_cast<std::uint32_t>(i + 1);
    }
    m_slots.swap(slots);
}

std::uint32_t IndexedTriangles::indexOf(const GpuVertex &vertex)
{
    // Counts the vertex that may be added: with 32 stored in 64 slots, 2 * 33 exceeds 64 and the
    // table doubles to 128. This must come before the mask and slot are computed, since growing
    // moves entries, and it guarantees the empty slot that ends the probe.
    if (2 * (m_vertices.size() + 1) > m_slots.size())
        grow();
    const std::size_t mask = m_slots.size() - 1;
    std::size_t slot = hashOf(vertex) & mask;
    while (m_slots[slot] != 0) {
        const std::uint32_t index = m_slots[slot] - 1;
        if (sameBytes(m_vertices[index], vertex))
            return index;
        slot = (slot + 1) & mask;
    }
    // Indices are 32-bit, and 0 marks an empty slot.
    if (m_vertices.size() >= std::numeric_limits<std::uint32_t>::max() - 1)
        throw std::bad_alloc();
    const auto index = static_cast<std::uint32_t>(m_vertices.size());
    // The vertex goes in before its slot is marked, so if push_back throws, no slot names a
    // missing vertex.
    m_vertices.push_back(vertex);
    m_slots[slot] = index + 1;
    return index;
}

} // namespace retained
