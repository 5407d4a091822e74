#pragma once

// Where the viewer's window and controls stand on the X benchmarks' screen
// (no window manager: the window's client area starts where the window's
// stored place says), and how a benchmark sees that the window has drawn.

#include "XScreen.h"

namespace viewer {

inline constexpr int kLeft = 190, kTop = 144;
inline constexpr ScreenRect kButton{kLeft + 568, kTop + 24, 81, 33};
inline constexpr ScreenRect kView{kLeft + 24, kTop + 24, 529, 377};
// A patch in the middle of the view.
inline constexpr ScreenRect kViewCentre{kView.x + 260, kView.y + 184, 8, 8};
// The middle of the button and of sx's text.
inline constexpr int kButtonX = kButton.x + 40, kButtonY = kButton.y + 16;
inline constexpr int kSxX = kLeft + 568 + 30, kSxY = kTop + 88 + 11;

inline int luminance(std::uint32_t pixel)
{
    return (299 * int((pixel >> 16) & 0xff) + 587 * int((pixel >> 8) & 0xff) +
            114 * int(pixel & 0xff)) /
           1000;
}

// A button drawn in the area: its face (most of it light) with its caption
// (some dark pixels). Neither the black root window nor a window's plain
// background is one.
inline bool buttonDrawn(const XScreen::Area &area)
{
    int light = 0, dark = 0;
    for (int y = 0; y < area.height(); ++y)
        for (int x = 0; x < area.width(); ++x) {
            const int level = luminance(area.at(x, y));
            light += level > 150 ? 1 : 0;
            dark += level < 100 ? 1 : 0;
        }
    return 2 * light >= area.width() * area.height() && dark >= 10;
}

// Nothing light in the area: the black root window, no window there.
inline bool clear(const XScreen::Area &area)
{
    for (int y = 0; y < area.height(); ++y)
        for (int x = 0; x < area.width(); ++x)
            if (luminance(area.at(x, y)) >= 100)
                return false;
    return true;
}

} // namespace viewer
