#pragma once

#include "DrmOutputs.h"

#include <optional>
#include <string>
#include <vblank/ScreenVBlank.h>
#include <vector>

namespace vblank {

// The DRM output whose vertical blank the screen follows, when that can be known: the one
// output, over every card, that the screen's name names (by the kernel's name, "HDMI-A-1",
// or the X11 modesetting driver's, "HDMI-1") and whose refresh rate agrees with the
// screen's where both are known. Nothing when no output or more than one fits, or when the
// output's CRTC cannot be named in a vblank request: the screen's refresh-rate clock must
// do then. Pure.
std::optional<DrmOutput> vblankOutputFor(const ScreenIdentity &screen,
                                         const std::vector<DrmOutput> &outputs);

} // namespace vblank
