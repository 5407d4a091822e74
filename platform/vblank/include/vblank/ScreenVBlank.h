#pragma once

#include <memory>
#include <string>
#include <vblank/VBlankClock.h>

namespace vblank {

// What a window's screen is known by: its name as the window system gives it (an X11 RandR
// output, a Wayland output: "DP-1", "HDMI-1") and its refresh rate (0 when unknown).
struct ScreenIdentity
{
    std::string name;
    double refreshRate = 0;
};

// The clock that paces pictures to screen: on the vertical blank of the DRM output that
// shows it when that can be told (vblankOutputFor), otherwise at the screen's refresh rate.
// Never on another card's or another output's blank, which would only pace the view to the
// wrong display.
std::unique_ptr<VBlankClock> vblankClockFor(const ScreenIdentity &screen);

} // namespace vblank
