/*
 * Words a burst of gestures as one sentence. moveKind() gives each step a bit; the caller ors the
 * bits together and remembers the last, and moveConfirmation() uses both to choose the helper that
 * compares the camera's start with its end. A helper returns an empty string when the difference
 * rounds to nothing, which becomes "Not moved". No state is kept between calls.
 */
#include "MoveConfirmation.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <numbers>

namespace {

using Kind = display::ViewGesture::Kind;

// Equality, not a bit test: a burst that both turned and moved has kinds 3, matches neither, and
// is told as plain "Moved".
bool only(std::uint8_t kinds, MoveKind kind)
{
    return kinds == static_cast<std::uint8_t>(kind);
}

// To the nearest tenth, as the spin edits hold the position; "-0.0" never.
QString tenths(double value)
{
    // For example -0.04 rounds to -0.0, which compares equal to 0.0 and is replaced by it before
    // formatting.
    const double rounded = std::round(value * 10.0) / 10.0;
    return QString::number(rounded == 0.0 ? 0.0 : rounded, 'f', 1);
}

QString degrees(long count)
{
    return count == 1 ? QStringLiteral("1 degree") : QStringLiteral("%1 degrees").arg(count);
}

// "a and b", "a", or "" for neither.
QString joined(const QString &a, const QString &b)
{
    if (a.isEmpty() || b.isEmpty())
        return a + b;
    return a + QStringLiteral(" and ") + b;
}

// v with its part along the unit axis taken away.
glm::dvec3 across(const glm::dvec3 &v, const glm::dvec3 &axis)
{
    return v - axis * glm::dot(v, axis);
}

// Compares only the two positions as seen from centre, not where the camera looks. The turn axis
// must be of unit length, as across() and the elevation both rely on it.
QString turnWords(const CameraStart &from, const CameraPose &to, const glm::dvec3 &centre)
{
    const glm::dvec3 &axis = from.turnAxis;
    const glm::dvec3 before = from.pose.position - centre;
    const glm::dvec3 after = to.position - centre;
    // Round the axis: a positive yaw is what dragging right or the Right key gives.
    const glm::dvec3 a = across(before, axis);
    const glm::dvec3 b = across(after, axis);
    // The cross and dot products carry the same factor of both lengths, so atan2 needs no
    // normalising. The result lies within half a turn either way; a camera on the axis leaves a
    // zero vector and a yaw of 0.
    const double yaw = std::atan2(glm::dot(axis, glm::cross(a, b)), glm::dot(a, b));
    // Up and down: the camera lifted above the box is a turn down (the Down key's).
    const auto elevation = [&](const glm::dvec3 &v) {
        // Rounding can carry the quotient just past 1, where asin gives NaN, hence the clamp; a
        // camera at the centre itself counts as elevation 0.
        const double length = glm::length(v);
        return length > 0 ? std::asin(std::clamp(glm::dot(v, axis) / length, -1.0, 1.0)) : 0.0;
    };
    const double pitch = elevation(after) - elevation(before);
    // Whole degrees are what is told, so a turn of 0.4 degrees rounds to 0 and its half of the
    // phrase is left out.
    const long sideways = std::lround(std::abs(yaw) * 180.0 / std::numbers::pi);
    const long upDown = std::lround(std::abs(pitch) * 180.0 / std::numbers::pi);
    const QString x = sideways == 0 ? QString()
                                    : degrees(sideways) + (yaw > 0 ? QStringLiteral(" right")
                                                                   : QStringLiteral(" left"));
    const QString y = upDown == 0 ? QString()
                                  : degrees(upDown) + (pitch > 0 ? QStringLiteral(" down")
                                                                 : QStringLiteral(" up"));
    const QString turn = joined(x, y);
    return turn.isEmpty() ? QString() : QStringLiteral("Turned ") + turn;
}

QString moveWords(const CameraStart &from, const CameraPose &to)
{
    // In the view's own axes as the move began: dragging right carries the scene right,
    // and so the camera left.
    const glm::dvec3 right = glm::cross(from.pose.up, from.pose.direction);
    // Start less end, so the signs follow the scene. With up (0, 1, 0) and direction (0, 0, 1),
    // right is (1, 0, 0); a camera going from x = 2 to x = 1.5 gives 0.5, told as "0.5 units
    // right".
    const glm::dvec3 moved = from.pose.position - to.position;
    const double x = glm::dot(moved, right);
    const double y = glm::dot(moved, from.pose.up);
    const QString sideways = tenths(x) == u"0.0"
                                 ? QString()
                                 : tenths(std::abs(x)) + (x > 0 ? QStringLiteral(" units right")
                                                                : QStringLiteral(" units left"));
    const QString upDown = tenths(y) == u"0.0"
                               ? QString()
                               : tenths(std::abs(y)) + (y > 0 ? QStringLiteral(" units up")
                                                              : QStringLiteral(" units down"));
    const QString move = joined(sideways, upDown);
    return move.isEmpty() ? QString() : QStringLiteral("Moved ") + move;
}

QString distanceWords(double before, double after)
{
    const double change = after - before;
    // Tested after rounding, so that "0.0 units nearer" is never said. From 15.9 to 14.3 the
    // change is -1.6, told as "1.6 units nearer".
    if (tenths(change) == u"0.0")
        return {};
    return tenths(std::abs(change)) +
           (change < 0 ? QStringLiteral(" units nearer") : QStringLiteral(" units farther"));
}

} // namespace

MoveKind moveKind(display::ViewGesture::Kind gesture)
{
    switch (gesture) {
    case Kind::Turn:
    case Kind::TurnKey:
        return MoveKind::Turn;
    case Kind::Move:
    case Kind::MoveKey:
        return MoveKind::Move;
    case Kind::Wheel:
    case Kind::Pinch:
    case Kind::Nearer:
    case Kind::Farther:
        return MoveKind::Distance;
    case Kind::Home:
        return MoveKind::Home;
    case Kind::Cancel:
        return MoveKind::Back;
    // The end of a drag moves nothing; with None, dxdrawGesture() neither starts a burst nor asks
    // for a confirmation.
    case Kind::End:
        break;
    }
    return MoveKind::None;
}

QString moveConfirmation(std::uint8_t kinds, MoveKind last, const CameraStart &from,
                         const CameraPose &to, const glm::dvec3 &centre)
{
    const double before = glm::length(from.pose.position - centre);
    const double after = glm::length(to.position - centre);
    QString what;
    // The last move is looked at before the kinds: a turn followed by Home is "Back at the start",
    // while Home followed by a turn has kinds 9 and falls through to "Moved".
    if (last == MoveKind::Home)
        what = QStringLiteral("Back at the start");
    else if (last == MoveKind::Back)
        what = QStringLiteral("Back where the drag began");
    else if (only(kinds, MoveKind::Turn))
        what = turnWords(from, to, centre);
    else if (only(kinds, MoveKind::Move))
        what = moveWords(from, to);
    else if (only(kinds, MoveKind::Distance))
        what = distanceWords(before, after);
    else
        what = QStringLiteral("Moved");
    // The camera's place hardly changed: it did not move, or moved as far back.
    if (what.isEmpty())
        what = QStringLiteral("Not moved");
    // The closing distance is added in every case, also after "Not moved".
    return what + QStringLiteral("; ") + tenths(after) +
           QStringLiteral(" units from the box's centre.");
}
