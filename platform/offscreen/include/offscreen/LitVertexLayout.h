#pragma once

// The vertex every drawing of lit faces here feeds its shaders: a position and
// a normal of three floats each, and an RGBA colour of four bytes.

#include <cstddef>
#include <offscreen/GlObject.h>

namespace offscreen {

// Points attributes 0 (position), 1 (normal) and 2 (colour, normalised) of the
// bound vertex array at the members of Vertex, one Vertex after another in the
// buffer bound to GL_ARRAY_BUFFER, and enables them. Vertex has position[3] and
// normal[3] of float and colour[4] of bytes.
template <typename Vertex> void describeLitVertices()
{
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void *>(offsetof(Vertex, position)));
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void *>(offsetof(Vertex, normal)));
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void *>(offsetof(Vertex, colour)));
    for (GLuint attribute = 0; attribute < 3; ++attribute)
        glEnableVertexAttribArray(attribute);
}

} // namespace offscreen
