#pragma once

// Building a shader program: every program drawn with here (the retained-mode
// layer's lighting and the plain references its pictures and speed are held
// against) is compiled and linked the one way.

#include <offscreen/GlObject.h>
#include <string>

namespace offscreen {

// Compiles vertexSource and fragmentSource (each a whole GLSL text, #version
// line first) and links them into a program in the current context. An empty
// program when the driver refuses a shader or the link; *log, when given, then
// holds the driver's words for why.
GlProgram buildGlProgram(const std::string &vertexSource, const std::string &fragmentSource,
                         std::string *log = nullptr);

} // namespace offscreen
