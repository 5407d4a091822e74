#pragma once

#include "ReferenceRenderer.h"

#include <cstdint>
#include <memory>
#include <offscreen/BackSurface.h>
#include <offscreen/Context.h>
#include <optional>
#include <vector>

// The viewer's box drawn by the plain OpenGL reference: its own EGL context and
// a back surface of the view's size, the six faces of the box 15 units ahead of
// a camera at the origin, and one frame = clear, draw and read-back. It does
// not present anything.
class ReferenceBox
{
public:
    // Reads each frame back in layout, or in the layout the driver reads
    // fastest when none is given.
    ReferenceBox(int width, int height, std::optional<offscreen::PixelLayout> layout = {});
    ~ReferenceBox();

    // One frame into pixels(); makes its context current first, as the view does.
    void frame();
    const std::uint32_t *pixels() const;
    offscreen::PixelLayout layout() const { return m_renderer->layout(); }
    // What pixels() shows, as words 0xAARRGGBB.
    std::vector<std::uint32_t> picture() const;
    int width() const { return m_width; }
    int height() const { return m_height; }

private:
    int m_width, m_height;
    std::unique_ptr<offscreen::Context> m_context;
    std::unique_ptr<offscreen::BackSurface> m_surface;
    std::unique_ptr<ReferenceRenderer> m_renderer;
    std::uint32_t *m_pixels = nullptr;
};
