#pragma once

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

    // Uploads triangles once, each distinct vertex once with an index list,
    // as a plain program stores a mesh; the context and framebuffer must be
    // current. Each frame reads the pixels back in layout.
    ReferenceRenderer(GLuint framebuffer, int width, int height,
                      const std::vector<Vertex> &triangles, const float viewProjection[16],
                      offscreen::PixelLayout layout);
    void frame(std::uint32_t *pixels);
    offscreen::PixelLayout layout() const { return m_layout; }

private:
    GLuint m_framebuffer;
    int m_width, m_height;
    GLsizei m_count;
    offscreen::PixelLayout m_layout;
    offscreen::GlProgram m_program;
    offscreen::GlBuffer m_vertices;
    offscreen::GlBuffer m_indices;
    offscreen::GlVertexArray m_vertexArray;
};
