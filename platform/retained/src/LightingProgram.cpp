/*
 * Builds a GLSL program that lights vertices for a fixed number of directional lights, and feeds
 * its uniforms. build compiles the slot count into the vertex shader and looks up the uniform
 * locations. After that, use must make the program current before any of the setters run, because
 * glUniform calls write to whichever program is current. The values stay in the program until they
 * are set again.
 */
#include "LightingProgram.h"

#include <glm/gtc/type_ptr.hpp>
#include <offscreen/GlProgramBuilder.h>
#include <string>

namespace retained {

namespace {

// LIGHTS is defined in front of this text. The loop has a fixed count, so the
// compiler unrolls it and reads each light's uniforms directly: a loop of a
// uniform count indexing its uniforms costs llvmpipe more per vertex than
// the rest of the frame.
constexpr const char *kVertexShader = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_colour;
uniform mat4 u_modelViewProjection;
uniform mat3 u_modelToScene;
uniform vec3 u_ambient;
uniform vec3 u_towardLight[LIGHTS];
uniform vec3 u_lightColour[LIGHTS];
uniform bool u_redBlueSwapped;
out vec4 v_colour;
void main()
{
    gl_Position = u_modelViewProjection * vec4(a_position, 1.0);
    vec3 n = u_modelToScene * a_normal;
    vec3 light = u_ambient;
    for (int i = 0; i < LIGHTS; ++i)
        light += max(0.0, dot(n, u_towardLight[i])) * u_lightColour[i];
    vec4 colour = vec4(clamp(a_colour.rgb * light, 0.0, 1.0), a_colour.a);
    // Each channel is interpolated alone, so swapping here swaps every pixel.
    v_colour = u_redBlueSwapped ? colour.bgra : colour;
}
)";

// Carries its own version line because build puts the header in front of the vertex text only.
constexpr const char *kFragmentShader = R"(#version 330 core
in vec4 v_colour;
out vec4 f_colour;
void main()
{
    f_colour = v_colour;
}
)";

} // namespace

bool LightingProgram::build(int slots)
{
    // Dropping the old program first means a failed build leaves this object false, rather than
    // pairing an old program with the new slot count.
    m_program.reset();
    m_slots = slots;
    // GLSL wants #version ahead of everything else, so the define follows it; three slots give
    // "#define LIGHTS 3", which sizes both uniform arrays and the loop.
    const std::string header = "#version 330 core\n#define LIGHTS " + std::to_string(slots) + "\n";
    offscreen::GlProgram program =
        offscreen::buildGlProgram(header + kVertexShader, kFragmentShader);
    if (!program)
        return false;
    m_mvpLocation = glGetUniformLocation(program.id(), "u_modelViewProjection");
    m_rotationLocation = glGetUniformLocation(program.id(), "u_modelToScene");
    m_ambientLocation = glGetUniformLocation(program.id(), "u_ambient");
    // The location of element 0 stands for the whole array: setLights passes a count and GL fills
    // the elements that follow.
    m_towardLocation = glGetUniformLocation(program.id(), "u_towardLight[0]");
    m_lightColourLocation = glGetUniformLocation(program.id(), "u_lightColour[0]");
    m_swapLocation = glGetUniformLocation(program.id(), "u_redBlueSwapped");
    // Stored last, so the object turns true only once the locations belong to this program.
    m_program = std::move(program);
    return true;
}

void LightingProgram::use() const
{
    glUseProgram(m_program.id());
}

// toward and colour must each point to at least m_slots consecutive vectors, even when fewer
// lights are in use: with four slots, GL reads twelve floats from each. Unused slots need zeros,
// or they add light.
void LightingProgram::setLights(const glm::vec3 &ambient, const glm::vec3 *toward,
                                const glm::vec3 *colour) const
{
    glUniform3fv(m_ambientLocation, 1, glm::value_ptr(ambient));
    glUniform3fv(m_towardLocation, m_slots, glm::value_ptr(toward[0]));
    glUniform3fv(m_lightColourLocation, m_slots, glm::value_ptr(colour[0]));
}

void LightingProgram::setTransform(const glm::mat4 &modelViewProjection,
                                   const glm::mat3 &modelToScene) const
{
    // No transpose is asked for, as glm stores matrices by column, the way GL reads them.
    glUniformMatrix4fv(m_mvpLocation, 1, GL_FALSE, glm::value_ptr(modelViewProjection));
    glUniformMatrix3fv(m_rotationLocation, 1, GL_FALSE, glm::value_ptr(modelToScene));
}

void LightingProgram::setRedBlueSwapped(bool swapped) const
{
    glUniform1i(m_swapLocation, swapped ? 1 : 0);
}

} // namespace retained
