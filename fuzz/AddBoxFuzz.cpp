// AddBox with arbitrary corners and heights, some CreateFace calls failing:
// no undefined behaviour, six CreateFace calls, four vertices on every face
// made (6 faces and 24 vertices when none fails), every vertex made of the
// corners' own coordinates and the wrapped top, and no reference kept or
// dropped that is not AddBox's own.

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

bool isOneOf(float value, std::initializer_list<std::int32_t> allowed)
{
    for (const std::int32_t a : allowed)
        if (value == static_cast<float>(a))
            return true;
    return false;
}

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

    int vertices = 0;
    for (const auto &face : builder.faces()) {
        if (face->references() != 1 || face->overReleased())
            fail("AddBox kept or over-released a face", A, B, C, height);
        if (face->vertices().size() != 4)
            fail("a face has other than four vertices", A, B, C, height);
        for (const D3DVECTOR &v : face->vertices()) {
            ++vertices;
            if (!isOneOf(v.x, {A.x, B.x, C.x}) || !isOneOf(v.y, {A.y, B.y, C.y, top}) ||
                !isOneOf(v.z, {A.z, B.z, C.z}))
                fail("a vertex is not made of the corners and the top", A, B, C, height);
        }
    }
    if (failed == 0) {
        if (vertices != 24)
            fail("the box does not have 24 vertices", A, B, C, height);
        // The last face is the top: all four corners at the wrapped height.
        for (const D3DVECTOR &v : builder.faces()[5]->vertices())
            if (v.y != static_cast<float>(top))
                fail("the top is not at A.y + height wrapped to 32 bits", A, B, C, height);
    }
    return 0;
}
