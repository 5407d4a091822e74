#pragma once

// Where the viewer's window puts its controls (client coordinates), and how
// the end-to-end tests judge the greys it draws.

#include "XSession.h"

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QSize>
#include <cstdlib>

namespace viewer {

// The window as stored: its frame's corner and outer size, all client area
// when no window manager frames it.
inline const QPoint kWindowPosition{190, 144};
inline const QSize kWindowSize{696, 480};

inline const QPoint kView{24, 24};
inline const QSize kViewSize{529, 377};
inline const QPoint kButtonCentre{568 + 40, 24 + 16};

// The middle of a spin edit's text, for a spin edit whose top is at `top`.
inline QPoint spinCentre(int top)
{
    return {568 + 30, top + 11};
}
inline const QPoint kSx = spinCentre(88), kSy = spinCentre(120), kSz = spinCentre(152);
inline const QPoint kS1 = spinCentre(208), kS2 = spinCentre(248), kS3 = spinCentre(280);
inline const QPoint kS4 = spinCentre(312), kS5 = spinCentre(344), kS6 = spinCentre(376);

// The scene's lit greys: ambient light alone (0.2) and ambient plus the
// directional light head-on (0.8).
inline constexpr int kAmbientGrey = 51;
inline constexpr int kLitGrey = 204;

// Whether pixel is the grey `level` in every channel, within tolerance.
inline bool isGrey(QRgb pixel, int level, int tolerance = 4)
{
    return std::abs(qRed(pixel) - level) <= tolerance &&
           std::abs(qGreen(pixel) - level) <= tolerance &&
           std::abs(qBlue(pixel) - level) <= tolerance;
}

// Whether every pixel of a patch of the screen is the same: a painted area,
// not the root window's weave or a window half drawn.
inline bool uniform(const QImage &patch)
{
    if (patch.isNull())
        return false;
    for (int y = 0; y < patch.height(); ++y)
        for (int x = 0; x < patch.width(); ++x)
            if (patch.pixel(x, y) != patch.pixel(0, 0))
                return false;
    return true;
}

// Whether the window at origin shows its view initialised: the window has
// painted (its background beside the view is even and not black) and the
// view has turned from the button face it first shows to black. Black alone
// could be the screen before the window painted at all.
inline bool shownInitialised(XSession &x, QPoint origin)
{
    const QImage background = x.grab(origin + QPoint(6, 6), {8, 8});
    const QImage view = x.grab(origin + kView + QPoint(260, 184), {8, 8});
    return uniform(background) && !isGrey(background.pixel(0, 0), 0, 0) && uniform(view) &&
           isGrey(view.pixel(0, 0), 0, 0);
}

} // namespace viewer
