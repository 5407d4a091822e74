/*
 * Turns one gesture step into the camera values to write, or nothing when there is nothing to
 * write. A pointer drag keeps the camera and the grab depth of its first step, and its later steps
 * are computed from these rather than from the previous result, so rounding to tenths does not
 * build up. Wheel, pinch, key and home steps start from the camera in effect and leave a drag's
 * start alone. Results go through changed, which rounds them and drops repeats.
 */
#include "CameraGestures.h"

#include <cmath>

namespace {

using Kind = display::ViewGesture::Kind;

glm::dvec3 centreOf(const BoxVolume &box)
{
    return (box.min + box.max) / 2.0;
}

QPointF viewCentre(const ViewVolume &view)
{
    return {view.width / 2.0, view.height / 2.0};
}

} // namespace

std::optional<CameraValues> CameraGestures::step(const display::ViewGesture &gesture,
                                                 const CameraStart &now, const Scene &scene)
{
    const glm::dvec3 centre = centreOf(scene.box);
    switch (gesture.kind) {
    case Kind::Turn:
    case Kind::Move: {
        if (gesture.begins) {
            m_dragStart = now;
            // Fixed for the whole drag, so every step pans the same grabbed point. It is taken for
            // a turn too, though only pan reads it.
            m_grabDepth =
                grabDepth(now, scene.box, scene.view, viewPoint(gesture.start, scene.view));
        }
        // Steps that arrive after End or Cancel do nothing until a gesture begins again.
        if (!m_dragStart)
            return std::nullopt;
        const CameraStart &start = *m_dragStart;
        if (gesture.kind == Kind::Turn) {
            const QPointF moved = gesture.at - gesture.start;
            // 90 pixels to the right give a yaw of pi / 4, or 45 degrees.
            return changed(
                start, now,
                orbit(start, centre, moved.x() * kTurnPerPixel, moved.y() * kTurnPerPixel));
        }
        return changed(start, now,
                       pan(start, m_grabDepth, viewPoint(gesture.start, scene.view),
                           viewPoint(gesture.at, scene.view)));
    }
    case Kind::End:
        m_dragStart.reset();
        return std::nullopt;
    case Kind::Cancel: {
        if (!m_dragStart)
            return std::nullopt;
        // A copy, because the reset on the next line destroys the stored start.
        const CameraStart start = *m_dragStart;
        m_dragStart.reset();
        CameraMove back;
        back.position = start.pose.position;
        back.direction = start.pose.direction;
        back.up = start.turnAxis;
        return changed(start, now, back);
    }
    case Kind::Wheel: {
        const int notches = m_wheel.take(gesture.wheel);
        if (notches == 0)
            return std::nullopt;
        // Two notches give a factor of 0.81, minus one about 1.11, before dolly clamps the
        // distance.
        return changed(now, now, dollied(now, scene, std::pow(kNotchNearer, notches)));
    }
    case Kind::Pinch:
        return changed(now, now, dollied(now, scene, 1.0 / gesture.scale));
    case Kind::Nearer:
        return changed(now, now, dollied(now, scene, kNotchNearer));
    case Kind::Farther:
        return changed(now, now, dollied(now, scene, 1.0 / kNotchNearer));
    case Kind::TurnKey:
        return changed(
            now, now,
            orbit(now, centre, gesture.step.x() * kTurnPerKey, gesture.step.y() * kTurnPerKey));
    case Kind::MoveKey: {
        const QPointF from = viewCentre(scene.view);
        // A step of (1, 0) drags the scene 20 pixels to the right, so the camera itself moves
        // left.
        const QPointF to = from + QPointF(gesture.step) * kMovePerKey;
        const glm::dvec2 at = viewPoint(from, scene.view);
        CameraMove move =
            pan(now, grabDepth(now, scene.box, scene.view, at), at, viewPoint(to, scene.view));
        // No pointer to follow: each step moves as far, and the direction stays as it is.
        move.anchor.reset();
        return changed(now, now, move);
    }
    case Kind::Home: {
        CameraMove home;
        home.position = scene.home.position;
        home.direction = scene.home.direction;
        home.up = scene.home.up;
        return changed(now, now, home);
    }
    }
    return std::nullopt;
}

std::optional<CameraMove> CameraGestures::dollied(const CameraStart &now, const Scene &scene,
                                                  double factor) const
{
    // Never nearer the centre than the front clipping plane (nor through it), never
    // farther than the back one, where nothing would show.
    return dolly(now, centreOf(scene.box), factor, scene.view.front, scene.view.back);
}

std::optional<CameraValues> CameraGestures::changed(const CameraStart &from, const CameraStart &now,
                                                    const std::optional<CameraMove> &move) const
{
    if (!move)
        return std::nullopt;
    // from decides which spin edit values are kept without rounding them anew, while now is what
    // the result is compared with; during a drag the two differ.
    const std::optional<CameraValues> values = cameraValues(from, *move);
    // The same values again change nothing, unless the camera does not follow them (a
    // step the 3D layer failed to take).
    if (!values || (*values == now.values && now.positionFromValues && now.orientationFromValues))
        return std::nullopt;
    return values;
}
