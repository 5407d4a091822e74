/*
 * Makes the benchmark's polygons, either the viewer's box or a flat grid, and converts such
 * polygons to white triangles with normals for the plain reference. Corners run clockwise as seen
 * from the side that shows, and both the normals and the culling depend on that order.
 */
#include "Faces.h"

#include <cmath>
#include <scene/ViewerBox.h>

std::vector<Polygon> boxFaces()
{
    // The box's extent along each axis once placed, low and high; the faces in
    // AddBox's order: front, back, left, right, bottom, top.
    const BoxVolume box = kViewerBox.volume();
    const float x0 = static_cast<float>(box.min.x), x1 = static_cast<float>(box.max.x);
    const float y0 = static_cast<float>(box.min.y), y1 = static_cast<float>(box.max.y);
    const float z0 = static_cast<float>(box.min.z), z1 = static_cast<float>(box.max.z);
    return {{{x0, y0, z0}, {x0, y1, z0}, {x1, y1, z0}, {x1, y0, z0}},
            {{x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}, {x0, y0, z1}},
            {{x0, y0, z0}, {x0, y0, z1}, {x0, y1, z1}, {x0, y1, z0}},
            {{x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, {x1, y0, z1}},
            {{x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}},
            {{x0, y1, z0}, {x0, y1, z1}, {x1, y1, z1}, {x1, y1, z0}}};
}

std::vector<Polygon> gridFaces(int count)
{
    // Rounding up gives at least count / 2 squares, so no square is used twice. For 100 triangles,
    // sqrt(50) rounds up to 8 cells a side of size 1, and 50 of the 64 are filled.
    const int cells = static_cast<int>(std::ceil(std::sqrt(count / 2.0)));
    const float size = 8.0f / static_cast<float>(cells);
    std::vector<Polygon> faces;
    faces.reserve(static_cast<std::size_t>(count));
    for (int i = 0; static_cast<int>(faces.size()) < count; ++i) {
        const float x = -4.0f + static_cast<float>(i % cells) * size;
        const float y = -4.0f + static_cast<float>((i / cells) % cells) * size;
        faces.push_back({{x, y, 10}, {x, y + size, 10}, {x + size, y + size, 10}});
        // An odd count ends with half a square.
        if (static_cast<int>(faces.size()) < count)
            faces.push_back({{x, y, 10}, {x + size, y + size, 10}, {x + size, y, 10}});
    }
    return faces;
}

std::vector<ReferenceRenderer::Vertex> referenceTriangles(const std::vector<Polygon> &faces)
{
    std::vector<ReferenceRenderer::Vertex> out;
    for (const Polygon &f : faces) {
        // The first three corners must not lie on one line, or length is zero. The box's front
        // face gives (0, 0, -1), towards the camera.
        const double ax = f[1].x - f[0].x, ay = f[1].y - f[0].y, az = f[1].z - f[0].z;
        const double bx = f[2].x - f[0].x, by = f[2].y - f[0].y, bz = f[2].z - f[0].z;
        const double n[3] = {ay * bz - az * by, az * bx - ax * bz, ax * by - ay * bx};
        const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        const float normal[3] = {static_cast<float>(n[0] / length),
                                 static_cast<float>(n[1] / length),
                                 static_cast<float>(n[2] / length)};
        // Four corners give the triangles 0 1 2 and 0 2 3, so the box becomes 36 vertices.
        for (std::size_t i = 1; i + 1 < f.size(); ++i)
            for (const D3DVECTOR &v : {f[0], f[i], f[i + 1]})
                out.push_back(
                    {{v.x, v.y, v.z}, {normal[0], normal[1], normal[2]}, {255, 255, 255, 255}});
    }
    return out;
}
