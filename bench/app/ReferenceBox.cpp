#include "ReferenceBox.h"

#include <array>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace {

using Corner = std::array<float, 3>;
using Quad = std::array<Corner, 4>;

// The six faces AddBox makes for the viewer's box, in its vertex order, placed
// where the box frame puts them (z + 15).
std::array<Quad, 6> boxFaces()
{
    const float ax = -2, ay = -2, az = -1 + 15, bx = 2, cz = 3 + 15, t = 2;
    return {{{{{ax, ay, az}, {ax, t, az}, {bx, t, az}, {bx, ay, az}}},
             {{{bx, ay, cz}, {bx, t, cz}, {ax, t, cz}, {ax, ay, cz}}},
             {{{ax, ay, az}, {ax, ay, cz}, {ax, t, cz}, {ax, t, az}}},
             {{{bx, ay, az}, {bx, t, az}, {bx, t, cz}, {bx, ay, cz}}},
             {{{ax, ay, az}, {bx, ay, az}, {bx, ay, cz}, {ax, ay, cz}}},
             {{{ax, t, az}, {ax, t, cz}, {bx, t, cz}, {bx, t, az}}}}};
}

std::vector<ReferenceRenderer::Vertex> triangles()
{
    std::vector<ReferenceRenderer::Vertex> out;
    for (const Quad &q : boxFaces()) {
        const float ux = q[1][0] - q[0][0], uy = q[1][1] - q[0][1], uz = q[1][2] - q[0][2];
        const float vx = q[2][0] - q[0][0], vy = q[2][1] - q[0][1], vz = q[2][2] - q[0][2];
        float n[3] = {uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx};
        const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        for (float &c : n)
            c /= length;
        for (int i = 1; i < 3; ++i)
            for (const Corner &c : {q[0], q[i], q[i + 1]})
                out.push_back({{c[0], c[1], c[2]}, {n[0], n[1], n[2]}, {255, 255, 255, 255}});
    }
    return out;
}

} // namespace

ReferenceBox::ReferenceBox(int width, int height, std::optional<offscreen::PixelLayout> layout)
    : m_width(width), m_height(height)
{
    m_context = offscreen::Context::create(nullptr);
    if (!m_context)
        throw std::runtime_error("no EGL context for the reference");
    m_surface = offscreen::BackSurface::create(*m_context, width, height, true, nullptr);
    if (!m_surface)
        throw std::runtime_error("no back surface for the reference");
    m_pixels = m_surface->pixels();
    // Perspective from the origin along +z, field 0.5 on the rows, back plane
    // 5000; rows upside down so they come back top first, as the view's do.
    const float sx = 1.0f / (0.5f * static_cast<float>(width) / static_cast<float>(height));
    const float sy = -1.0f / 0.5f, front = 1.0f, back = 5000.0f;
    const float viewProjection[16] = {sx,
                                      0,
                                      0,
                                      0,
                                      0,
                                      sy,
                                      0,
                                      0,
                                      0,
                                      0,
                                      (back + front) / (back - front),
                                      1,
                                      0,
                                      0,
                                      -2.0f * back * front / (back - front),
                                      0};
    m_renderer =
        std::make_unique<ReferenceRenderer>(m_surface->framebuffer(), width, height, triangles(),
                                            viewProjection, layout.value_or(m_surface->layout()));
}

// The renderer's GL objects go while the context is current.
ReferenceBox::~ReferenceBox()
{
    m_context->makeCurrent();
    m_renderer.reset();
    m_surface.reset();
}

void ReferenceBox::frame()
{
    m_context->makeCurrent();
    m_renderer->frame(m_pixels);
}

const std::uint32_t *ReferenceBox::pixels() const
{
    return m_pixels;
}
