#pragma once

#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <offscreen/GlObject.h>

namespace retained {

// One shader program of the renderer, made for a fixed number of directional
// light slots: it places each vertex and gives it its face's colour, lit as
// ambient plus each light by max(0, N . towardLight), clamped. Each face's
// vertices carry the face's normal, so the colour is the same at every
// corner. The slot count is part of the program, so the loop over lights is
// unrolled with no branch; a slot of zero direction and colour adds exactly
// nothing, and ambient one with every slot zero draws the faces unlit.
class LightingProgram
{
public:
    static constexpr int kMaxLights = 8;

    // Compiles and links the program in the current context; false if the
    // driver refuses. slots is 1 to kMaxLights.
    bool build(int slots);
    int slots() const { return m_slots; }
    explicit operator bool() const { return static_cast<bool>(m_program); }
    // Deletes the program now (its context is current).
    void reset() { m_program.reset(); }
    // Forgets the program without deleting it (its context is gone).
    void release() { m_program.release(); }

    // Makes this the current program.
    void use() const;
    // For the current program: the lights in scene coordinates, one for each
    // slot (toward the light, and its colour).
    void setLights(const glm::vec3 &ambient, const glm::vec3 *toward,
                   const glm::vec3 *colour) const;
    // For the current program: a frame's model-to-clip transform and the
    // rotation of its normals into the scene.
    void setTransform(const glm::mat4 &modelViewProjection, const glm::mat3 &modelToScene) const;
    // For the current program: whether it writes each colour's red and blue in
    // each other's places, for a target that holds them so.
    void setRedBlueSwapped(bool swapped) const;

private:
    offscreen::GlProgram m_program;
    int m_slots = 0;
    GLint m_mvpLocation = -1;
    GLint m_rotationLocation = -1;
    GLint m_ambientLocation = -1;
    GLint m_towardLocation = -1;
    GLint m_lightColourLocation = -1;
    GLint m_swapLocation = -1;
};

} // namespace retained
