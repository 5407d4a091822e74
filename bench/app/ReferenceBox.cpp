#include "ReferenceBox.h"

#include "Faces.h"

#include <stdexcept>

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
    // From the origin along +z, upside down so the rows come back top first,
    // as the view's do.
    m_renderer = std::make_unique<ReferenceRenderer>(
        m_surface->framebuffer(), width, height, referenceTriangles(boxFaces()),
        ReferenceRenderer::viewProjection(width, height, 0.0f, true),
        layout.value_or(m_surface->layout()));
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

std::vector<std::uint32_t> ReferenceBox::picture() const
{
    return offscreen::toArgb(m_pixels, static_cast<std::size_t>(m_width) * m_height, layout());
}
