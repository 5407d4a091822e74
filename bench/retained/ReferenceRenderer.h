#pragma once

#include <cstdint>
#include <offscreen/GlObject.h>
#include <vector>

// The least a plain OpenGL program does for one frame of a lit scene: clear
// colour and depth, one indexed draw of static buffers with a shader that
// lights each vertex by one ambient and one directional light, and one
// read-back of the pixels in the format the device reads. The yardstick for
// the layer.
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
    // current.
    ReferenceRenderer(GLuint framebuffer, int width, int height,
                      const std::vector<Vertex> &triangles, const float viewProjection[16]);
    void frame(std::uint32_t *pixels);

private:
    GLuint m_framebuffer;
    int m_width, m_height;
    GLsizei m_count;
    offscreen::GlProgram m_program;
    offscreen::GlBuffer m_vertices;
    offscreen::GlBuffer m_indices;
    offscreen::GlVertexArray m_vertexArray;
};
