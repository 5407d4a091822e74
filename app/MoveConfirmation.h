#pragma once

// What a screen reader user hears of a burst of gestures on the view that leaves its
// description in the same words: what the moves did and how far the camera is from the
// box's centre, e.g. "Turned 10 degrees left; 15.9 units from the box's centre." The kinds
// of gesture in the burst choose the words (a drag that moves the camera also turns the
// line to the box, which no one would call turning); the figures are the camera's own,
// from where the burst began to where it ended, so a turn held back at the top is said as
// far as it went. Directions are named as the keys and drags that make them are. Pure.

#include <QString>
#include <camera/CameraMoves.h>
#include <cstdint>
#include <display/ViewGesture.h>
#include <glm/vec3.hpp>

// The kinds of move a burst made, each a bit.
enum class MoveKind : std::uint8_t
{
    None = 0,
    Turn = 1,     // a turning drag, the arrow keys
    Move = 2,     // a moving drag, Shift and the arrow keys
    Distance = 4, // the wheel, a pinch, + and -
    Home = 8,     // back to the start
    Back = 16,    // Escape: back to where the drag began
};

// The kind of move a gesture step makes; None for the end of a drag.
MoveKind moveKind(display::ViewGesture::Kind gesture);

// The sentence for a burst of moves of the kinds given (their bits or-ed together), the
// last of them last, from the camera at from (as it was when the burst began) to the camera
// at to. A burst that ends going back (Home, Escape) says where it went back to.
QString moveConfirmation(std::uint8_t kinds, MoveKind last, const CameraStart &from,
                         const CameraPose &to, const glm::dvec3 &centre);
