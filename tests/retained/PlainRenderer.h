#pragma once

#include "Frame.h"

#include <cstdint>
#include <glm/mat4x4.hpp>
#include <offscreen/GlObject.h>
#include <vector>

// The layer's pictures as they were first drawn, kept as the yardstick its
// faster drawing must match bit for bit: every face a fan of triangles of its
// own (no shared vertices) drawn with glDrawArrays, by one program that turns
// each vertex's normal into the scene and loops over the scene's directional
// lights (up to eight) with a uniform count. It walks the layer's frames with
// the layer's own transforms (tested on their own), so what a comparison
// compares is the meshes and the shading.
class PlainRenderer
{
public:
    struct Settings
    {
        unsigned framebuffer = 0;
        int x = 0, y = 0, width = 0, height = 0; // the viewport, top-left origin
        bool depth = true;
        bool lighting = true;
        bool blending = false;
        glm::mat4 projection{1.0f}; // the viewport's, upside down
    };

    // Compiles the program in the current context.
    PlainRenderer();
    // Clears the whole framebuffer to black and draws scene as camera sees it.
    void draw(const Settings &settings, const retained::Frame &scene,
              const retained::Frame &camera);

private:
    struct Vertex
    {
        float position[3];
        float normal[3];
        std::uint8_t colour[4];
    };
    struct Lights
    {
        glm::vec3 ambient{0.0f};
        std::vector<glm::vec3> toward, colour;
    };
    void gather(const retained::Frame &frame, const retained::RigidTransform &toScene,
                Lights &lights) const;
    void drawTree(const retained::Frame &frame, const retained::RigidTransform &toScene,
                  const glm::mat4 &viewProjection);
    static std::vector<Vertex> triangles(const retained::MeshBuilder &mesh);

    offscreen::GlProgram m_program;
    offscreen::GlBuffer m_buffer;
    offscreen::GlVertexArray m_vertexArray;
};
