#pragma once

// The scenes the benchmarks draw, as faces, and as the triangles the plain
// reference draws of them.

#include "ReferenceRenderer.h"

#include <retained/D3DRM.h>
#include <vector>

using Polygon = std::vector<D3DVECTOR>;

// The viewer's box: six faces of four corners in AddBox's order, where the
// box frame puts them (front face at z 14).
std::vector<Polygon> boxFaces();
// count triangles facing the camera, tiling the middle of the view at z 10.
std::vector<Polygon> gridFaces(int count);
// Each face a fan from its first vertex with the normal (v2 - v1) x (v3 - v1),
// white, as the layer lights a face without a colour.
std::vector<ReferenceRenderer::Vertex> referenceTriangles(const std::vector<Polygon> &faces);
