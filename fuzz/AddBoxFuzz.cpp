// AddBox with arbitrary corners and heights, some CreateFace calls failing:
// no undefined behaviour, six CreateFace calls, every face made holding
// exactly its four corners of the box in their order (so a reversed face or a
// wrong corner fails), and no reference kept or dropped that is not AddBox's
// own.

#include "CountingMeshBuilder.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <scene/UObjects.h>

namespace {

[[noreturn]] void fail(const char *what, const TIntVector &A, const TIntVector &B,
                       const TIntVector &C, std::int32_t height)
{
    std::fprintf(stderr, "%s: A (%d, %d, %d) B (%d, %d, %d) C (%d, %d, %d) height %d\n", what, A.x,
                 A.y, A.z, B.x, B.y, B.z, C.x, C.y, C.z, height);
    std::abort();
}

// Little-endian words from the input; missing bytes read as zero.
std::int32_t word(const std::uint8_t *data, std::size_t size, std::size_t index)
{
    std::uint8_t bytes[4] = {};
    for (std::size_t i = 0; i < 4; ++i)
        if (index * 4 + i < size)
            bytes[i] = data[index * 4 + i];
    const std::uint32_t u = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) |
                            (static_cast<std::uint32_t>(bytes[3]) << 24);
    std::int32_t value;
    std::memcpy(&value, &u, sizeof value);
    return value;
}

D3DVECTOR at(std::int32_t x, std::int32_t y, std::int32_t z)
{
    return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
}

bool operator==(const D3DVECTOR &a, const D3DVECTOR &b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// The box's corners in closed form: the base A, B, C (each used whole) and
// D = (A.x, A.y, C.z); above them at height T, with x from A or B and z from A
// or C, the top corners A', B', C', D'.
enum Corner
{
    kA,
    kB,
    kC,
    kD,
    kTopA,
    kTopB,
    kTopC,
    kTopD
};

// Each face's corners in the order its vertices must come, so that seen from
// outside the box its vertices run clockwise.
constexpr Corner kFaces[6][4] = {
    {kA, kTopA, kTopB, kB},       // front
    {kC, kTopC, kTopD, kD},       // back
    {kA, kD, kTopD, kTopA},       // left
    {kB, kTopB, kTopC, kC},       // right
    {kA, kB, kC, kD},             // bottom
    {kTopA, kTopD, kTopC, kTopB}, // top
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const TIntVector A =
        MakeIntVector(word(data, size, 0), word(data, size, 1), word(data, size, 2));
    const TIntVector B =
        MakeIntVector(word(data, size, 3), word(data, size, 4), word(data, size, 5));
    const TIntVector C =
        MakeIntVector(word(data, size, 6), word(data, size, 7), word(data, size, 8));
    const std::int32_t height = word(data, size, 9);
    // The byte after the ten words picks which of the six faces fail to be made.
    const std::uint32_t failMask = size > 40 ? (data[40] & 0x3Fu) : 0u;

    CountingMeshBuilder builder(failMask);
    AddBox(&builder, A, B, C, height);

    // The top wraps in 32 bits; computed here in 64 bits and cut back.
    const auto top = static_cast<std::int32_t>(
        static_cast<std::uint32_t>((static_cast<std::int64_t>(A.y) + height) & 0xFFFFFFFF));

    int failed = 0;
    for (int i = 0; i < 6; ++i)
        failed += (failMask >> i) & 1;
    if (builder.createFaceCalls() != 6)
        fail("AddBox did not ask for exactly six faces", A, B, C, height);
    if (builder.GetFaceCount() != 6 - failed)
        fail("the builder holds a wrong number of faces", A, B, C, height);
    if (builder.references() != 1 || builder.overReleased())
        fail("AddBox changed the caller's reference to the builder", A, B, C, height);

    // In the order of Corner.
    const D3DVECTOR corners[8] = {
        at(A.x, A.y, A.z), at(B.x, B.y, B.z), at(C.x, C.y, C.z), at(A.x, A.y, C.z),
        at(A.x, top, A.z), at(B.x, top, B.z), at(B.x, top, C.z), at(A.x, top, C.z),
    };
    // The faces made are those whose CreateFace call did not fail, in call order.
    std::size_t made = 0;
    for (int i = 0; i < 6; ++i) {
        if ((failMask >> i) & 1)
            continue;
        const auto &face = *builder.faces()[made++];
        if (face.references() != 1 || face.overReleased())
            fail("AddBox kept or over-released a face", A, B, C, height);
        if (face.vertices().size() != 4)
            fail("a face has other than four vertices", A, B, C, height);
        for (std::size_t v = 0; v < 4; ++v)
            if (!(face.vertices()[v] == corners[kFaces[i][v]]))
                fail("a vertex is not its face's corner of the box", A, B, C, height);
    }
    return 0;
}
