#pragma once

#include <display/DrmOutputs.h>
#include <optional>
#include <string>
#include <vector>

namespace display {

// What a window's screen is known by: its name as the window system gives it (an X11 RandR
// output, a Wayland output: "DP-1", "HDMI-1") and its refresh rate (0 when unknown).
struct ScreenIdentity
{
    std::string name;
    double refreshRate = 0;
};

// The DRM output whose vertical blank the screen follows, when that can be known: the one
// output, over every card, that the screen's name names (by the kernel's name, "HDMI-A-1",
// or the X11 modesetting driver's, "HDMI-1") and whose refresh rate agrees with the
// screen's where both are known. Nothing when no output or more than one fits, or when the
// output's CRTC cannot be named in a vblank request: the screen's refresh-rate clock must
// do then. Pure.
std::optional<DrmOutput> vblankOutputFor(const ScreenIdentity &screen,
                                         const std::vector<DrmOutput> &outputs);

} // namespace display
