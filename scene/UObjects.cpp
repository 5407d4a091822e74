#include "scene/UObjects.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <retained/RefPtr.h>

TIntVector MakeIntVector(std::int32_t x, std::int32_t y, std::int32_t z)
{
    return {x, y, z};
}

namespace {

// A.y + height in 32-bit two's complement: it wraps rather than saturating,
// and the sum is taken unsigned so the wrap is defined behaviour.
std::int32_t wrappingAdd(std::int32_t a, std::int32_t b)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

void addVertex(IDirect3DRMFace *face, std::int32_t x, std::int32_t y, std::int32_t z)
{
    // Integers become singles only here: beyond 2^24 they lose their low bits.
    face->AddVertex(static_cast<D3DVALUE>(x), static_cast<D3DVALUE>(y), static_cast<D3DVALUE>(z));
}

} // namespace

void AddBox(IDirect3DRMMeshBuilder *builder, const TIntVector &A, const TIntVector &B,
            const TIntVector &C, std::int32_t height)
{
    // Copies, so a corner passed twice or aliasing another cannot change under us.
    const TIntVector a = A;
    const TIntVector b = B;
    const TIntVector c = C;
    const std::int32_t t = wrappingAdd(a.y, height);

    std::array<RefPtr<IDirect3DRMFace>, 6> faces;
    for (RefPtr<IDirect3DRMFace> &face : faces)
        builder->CreateFace(face.put());

    // A face the builder failed to make is skipped; the others still get theirs.
    auto vertex = [&](int index, std::int32_t x, std::int32_t y, std::int32_t z) {
        if (IDirect3DRMFace *face = faces[static_cast<std::size_t>(index)].get())
            addVertex(face, x, y, z);
    };

    vertex(0, a.x, a.y, a.z); // front, plane z = A.z
    vertex(0, a.x, t, a.z);
    vertex(0, b.x, t, b.z);
    vertex(0, b.x, b.y, b.z);

    vertex(1, c.x, c.y, c.z); // back, plane z = C.z
    vertex(1, b.x, t, c.z);
    vertex(1, a.x, t, c.z);
    vertex(1, a.x, a.y, c.z);

    vertex(2, a.x, a.y, a.z); // left, plane x = A.x
    vertex(2, a.x, a.y, c.z);
    vertex(2, a.x, t, c.z);
    vertex(2, a.x, t, a.z);

    vertex(3, b.x, b.y, b.z); // right, plane x = B.x
    vertex(3, b.x, t, b.z);
    vertex(3, b.x, t, c.z);
    vertex(3, c.x, c.y, c.z);

    vertex(4, a.x, a.y, a.z); // bottom, plane y = A.y
    vertex(4, b.x, b.y, b.z);
    vertex(4, c.x, c.y, c.z);
    vertex(4, a.x, a.y, c.z);

    vertex(5, a.x, t, a.z); // top, plane y = T
    vertex(5, a.x, t, c.z);
    vertex(5, b.x, t, c.z);
    vertex(5, b.x, t, b.z);
}
