#pragma once

#include <array>
#include <cstdint>
#include <offscreen/GlObject.h>
#include <offscreen/PixelLayout.h>
#include <vector>

// The least a plain OpenGL program does for one frame of a lit scene: clear
// colour and depth, one indexed draw of static buffers with a shader that
// lights each vertex by one ambient and one directional light, and one
// read-back of the pixels in the layout it is given. The yardstick for the
// layer.
class ReferenceRenderer
{
public:
    struct Vertex
    {
        float position[3];
        float normal[3];
        std::uint8_t colour[4];
    };
    using Matrix = std::array<float, 16>; // column-major, as OpenGL takes it

    // The view's projection (field 0.5 along the shorter side, front plane 1,
    // back plane 5000) seen from (cameraX, 0, 0) along +z. Upside down, the
    // rows come back from a read top first, as the device's do.
    static Matrix viewProjection(int width, int height, float cameraX, bool upsideDown);

    // Uploads triangles once, each distinct vertex once with an index list,
    // as a plain program stores a mesh; the context and framebuffer must be
    // current. Each frame reads the pixels back in layout. Faces are fronts
    // where their corners run counter-clockwise on the framebuffer, which an
    // upside-down projection makes of the clockwise faces of the scene.
    ReferenceRenderer(GLuint framebuffer, int width, int height,
                      const std::vector<Vertex> &triangles, const Matrix &viewProjection,
                      offscreen::PixelLayout layout, bool upsideDown = true);

    // Clear and draw into the framebuffer, without a read-back.
    void draw();
    // draw(), then the read-back into pixels.
    void frame(std::uint32_t *pixels);
    void setViewProjection(const Matrix &viewProjection);
    void setFramebuffer(GLuint framebuffer) { m_framebuffer = framebuffer; }
    offscreen::PixelLayout layout() const { return m_layout; }

private:
    GLuint m_framebuffer;
    int m_width, m_height;
    GLsizei m_count;
    offscreen::PixelLayout m_layout;
    bool m_upsideDown;
    offscreen::GlProgram m_program;
    offscreen::GlBuffer m_vertices;
    offscreen::GlBuffer m_indices;
    offscreen::GlVertexArray m_vertexArray;
};
