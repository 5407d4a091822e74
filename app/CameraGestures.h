#pragma once

// What each step of a gesture on the view does to the camera, as the nine values the spin
// edits are then to hold. A drag's steps are each measured from where it began, with the
// camera as it was then; Escape goes back there. Wheel deltas add up to whole notches as
// over a spin edit.

#include <camera/CameraMoves.h>
#include <camera/CameraValues.h>
#include <camera/ViewFacts.h>
#include <display/ViewGesture.h>
#include <numbers>
#include <optional>
#include <toolkit/WheelNotches.h>

class CameraGestures
{
public:
    // A drag turns by half a degree a pixel; an arrow key by five degrees.
    static constexpr double kTurnPerPixel = std::numbers::pi / 360.0;
    static constexpr double kTurnPerKey = 5.0 * std::numbers::pi / 180.0;
    // Shift and an arrow key move as a drag of this many pixels from the view's centre.
    static constexpr double kMovePerKey = 20.0;
    // A notch of the wheel, or + or -, brings the camera this much of its distance to the
    // box's centre nearer, or as much farther; a pinch as far as the fingers spread.
    static constexpr double kNotchNearer = 0.9;

    struct Scene
    {
        BoxVolume box;   // what a drag grabs; its centre is what the camera turns about
        ViewVolume view; // its size in the pointer's pixels
        CameraPose home; // the camera the set-up left
    };

    // The values the step leaves, or nothing when it changes none of them and the camera
    // follows them already. now is the camera in effect.
    std::optional<CameraValues> step(const display::ViewGesture &gesture, const CameraStart &now,
                                     const Scene &scene);

private:
    // The values of move, which starts from from, unless they are those of now and the
    // camera follows them.
    std::optional<CameraValues> changed(const CameraStart &from, const CameraStart &now,
                                        const std::optional<CameraMove> &move) const;
    std::optional<CameraMove> dollied(const CameraStart &now, const Scene &scene,
                                      double factor) const;

    // The camera where the drag began, and the depth a moving drag grabbed.
    std::optional<CameraStart> m_dragStart;
    double m_grabDepth = 0;
    WheelNotches m_wheel;
};
