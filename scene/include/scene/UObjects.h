#pragma once

// The program's geometry: whole-number corners and the six faces of a box.

#include <cstdint>
#include <retained/D3DRM.h>

// Three whole-number coordinates in a mesh's own units; a plain value.
struct TIntVector
{
    std::int32_t x;
    std::int32_t y;
    std::int32_t z;
};

// The record with the three values stored unchanged, in the order given.
TIntVector MakeIntVector(std::int32_t x, std::int32_t y, std::int32_t z);

// Adds six four-cornered faces to builder: a box on the base rectangle A, B, C
// (fourth corner (A.x, A.y, C.z)) whose top lies height above A.y. The base is
// assumed, not checked, to be axis-aligned with A->B along x and B->C along z;
// for other corners the same vertices are added all the same. No status is
// examined; the caller keeps its reference to builder.
void AddBox(IDirect3DRMMeshBuilder *builder, const TIntVector &A, const TIntVector &B,
            const TIntVector &C, std::int32_t height);
