#pragma once

// How a gesture moves the camera: worked out from the camera in effect, in scene units,
// then written as the nine values the spin edits hold, which the camera follows as it does
// after typing. Directions and up vectors are written a hundred units long, so that their
// rounding to tenths turns the view by a few hundredths of a degree at most. The position
// has only tenths: where a point of the scene must stay at its place in the view (the one
// under the pointer while moving, the box's centre while turning), the direction is aimed
// anew from the rounded position to keep it there. Pure.

#include <QPointF>
#include <camera/CameraValues.h>
#include <camera/ViewFacts.h>
#include <glm/vec2.hpp>
#include <optional>

// The camera in effect when a gesture starts, and what the spin edits say of it.
struct CameraStart
{
    // As the frame holds it: a direction and an up vector of unit length, at right angles.
    CameraPose pose;
    // What the spin edits hold.
    CameraValues values;
    // Whether the spin edits give the frame's position, and its orientation: they do after
    // typing or a gesture, not from the start, nor once the frame kept its orientation
    // against a zero or parallel pair.
    bool positionFromValues = false;
    bool orientationFromValues = false;
    // Which way is up for turning: the spin edits' up vector when they give the
    // orientation, else the frame's; of unit length.
    glm::dvec3 turnAxis{0, 1, 0};
};

// The camera as the camera frame reports it, with its direction and up of unit length at
// right angles; a frame without a usable orientation looks along +z with +y up.
CameraPose heldPose(const CameraPose &frame);

// frame as the camera frame reports it, values as the spin edits hold them.
CameraStart cameraStart(const CameraPose &frame, const CameraValues &values);

// Where the camera is to go.
struct CameraMove
{
    glm::dvec3 position{0};
    glm::dvec3 direction{0, 0, 1};
    // The up vector to write: the turning axis, which no gesture tilts.
    glm::dvec3 up{0, 1, 0};
    // A point of the scene to keep at a place of the view, in view coordinates (viewPoint).
    struct Anchor
    {
        glm::dvec3 point{0};
        glm::dvec2 at{0};
    };
    std::optional<Anchor> anchor;
};

// Where a point of the view (in the pixels of a view of view's width and height) lies at
// unit distance in front of the camera, on its right (x) and up (y) axes.
glm::dvec2 viewPoint(QPointF pixel, const ViewVolume &view);

// Turns the camera about centre: by yaw about the turning axis, then by pitch about its
// sideways axis, a positive pitch lifting the camera (the view then looks further down);
// the direction comes no nearer than a degree to the turning axis (it turns no further
// once that near). The centre stays where it was in the view.
CameraMove orbit(const CameraStart &start, const glm::dvec3 &centre, double yaw, double pitch);

// How far in front of the camera (along its direction) the point under the view point at
// lies: the nearest point of the box there, in front of the front plane; else the plane
// through the box's centre square to the direction; else, with the centre not in front,
// the centre's distance, or the front plane's.
double grabDepth(const CameraStart &start, const BoxVolume &box, const ViewVolume &view,
                 glm::dvec2 at);

// Moves the camera in its view plane so that the point at depth under the view point from
// shows under the view point to.
CameraMove pan(const CameraStart &start, double depth, glm::dvec2 from, glm::dvec2 to);

// Brings the camera towards centre (factor < 1) or away from it, along the line between
// them: its distance times factor, kept between nearest and farthest (a camera already
// outside them comes no further out). The direction stays. Nothing when the camera is at
// the centre.
std::optional<CameraMove> dolly(const CameraStart &start, const glm::dvec3 &centre, double factor,
                                double nearest, double farthest);

// The nine values that give move: the position in tenths, the direction and the up vector
// at a hundred units' length in tenths, each to the nearest whole number. An up vector or
// direction that move leaves as the spin edits already give it keeps the spin edits'
// values. Nothing when a value would not fit in 32 bits.
std::optional<CameraValues> cameraValues(const CameraStart &start, const CameraMove &move);
