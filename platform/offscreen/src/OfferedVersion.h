#pragma once

#include <functional>
#include <string>

namespace offscreen {

// Whether an OpenGL version as a driver gives it ("3.3", "4.6 (Core Profile) Mesa 22.3.6")
// is 3.3 or later.
bool atLeast33(const std::string &version);

// What a driver that refused an OpenGL 3.3 core context offers instead, in words that agree
// with the refusal, from its version when no version is asked for (its highest
// compatibility one; empty when it makes no context at all) and, only when that is 3.3 or
// more, how far its core profile goes (core gives its version, empty when it has none: a
// driver may cap the core profile alone, as a capped shading-language version does).
// Empty when it offers nothing at all.
std::string offeredVersionText(const std::string &offered,
                               const std::function<std::string()> &core);

} // namespace offscreen
