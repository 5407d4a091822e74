#include <algorithm>
#include <camera/CameraMoves.h>
#include <cmath>
#include <glm/geometric.hpp>
#include <limits>
#include <numbers>
#include <retained/OrientationRule.h>

namespace {

// A direction or an up vector is written this many units long.
constexpr double kLongVector = 100.0;
// The direction keeps this far from the turning axis: the view never turns over the top.
constexpr double kNearestToAxis = std::numbers::pi / 180.0;
// Aiming anew from a rounded position converges by a factor of the tiny angle each round.
constexpr int kAimRounds = 3;

struct Axes
{
    glm::dvec3 x, y, z; // right, up, forward (left-handed)
    bool usable = true;
};

Axes axesOf(const glm::dvec3 &direction, const glm::dvec3 &up)
{
    const auto rule =
        retained::orientationAxes(direction.x, direction.y, direction.z, up.x, up.y, up.z);
    const glm::dvec3 z(rule.z[0], rule.z[1], rule.z[2]);
    const glm::dvec3 y(rule.y[0], rule.y[1], rule.y[2]);
    return {glm::cross(y, z), y, z, rule.fault == retained::OrientationFault::None};
}

// v turned by angle about the unit axis (Rodrigues).
glm::dvec3 turned(const glm::dvec3 &v, const glm::dvec3 &axis, double angle)
{
    return v * std::cos(angle) + glm::cross(axis, v) * std::sin(angle) +
           axis * glm::dot(axis, v) * (1.0 - std::cos(angle));
}

// v turned as the shortest turn takes the unit vector from onto the unit vector to.
glm::dvec3 turnedAs(const glm::dvec3 &v, const glm::dvec3 &from, const glm::dvec3 &to)
{
    const glm::dvec3 axis = glm::cross(from, to);
    const double sine = glm::length(axis);
    if (!(sine > 0))
        return v;
    return turned(v, axis / sine, std::atan2(sine, glm::dot(from, to)));
}

glm::dvec2 halfExtents(const ViewVolume &view)
{
    const double shorter = std::max(1, std::min(view.width, view.height));
    return {view.field * std::max(1, view.width) / shorter,
            view.field * std::max(1, view.height) / shorter};
}

// Each component times scale, to the nearest whole number, when that fits in 32 bits.
std::optional<glm::ivec3> rounded(const glm::dvec3 &v, double scale)
{
    glm::ivec3 whole;
    for (int i = 0; i < 3; ++i) {
        const double r = std::round(v[i] * scale);
        if (!(r >= std::numeric_limits<std::int32_t>::min() &&
              r <= std::numeric_limits<std::int32_t>::max()))
            return std::nullopt;
        whole[i] = static_cast<int>(r);
    }
    return whole;
}

// The direction that, from position with up, shows anchor.point at anchor.at; the
// direction given when the point is not in front.
glm::dvec3 aimedAt(glm::dvec3 direction, const glm::dvec3 &up, const glm::dvec3 &position,
                   const CameraMove::Anchor &anchor)
{
    const glm::dvec3 offset = anchor.point - position;
    if (!(glm::length(offset) > 0))
        return direction;
    const glm::dvec3 toPoint = glm::normalize(offset);
    for (int round = 0; round < kAimRounds; ++round) {
        const Axes axes = axesOf(direction, up);
        if (!axes.usable || glm::dot(toPoint, axes.z) <= 0)
            return direction;
        const glm::dvec3 shown =
            glm::normalize(axes.x * anchor.at.x + axes.y * anchor.at.y + axes.z);
        // Turning the direction also rolls the view a little about it, as the up vector
        // stays: the next round takes that in.
        direction = turnedAs(axes.z, shown, toPoint);
    }
    return direction;
}

bool sameScenePoint(const glm::dvec3 &a, const glm::dvec3 &b)
{
    // Single precision holds what the frame reports.
    const double scale = std::max({1.0, glm::length(a), glm::length(b)});
    return glm::length(a - b) <= 1e-6 * scale;
}

} // namespace

CameraPose heldPose(const CameraPose &frame)
{
    const Axes held = axesOf(frame.direction, frame.up);
    return {frame.position, held.z, held.y};
}

CameraStart cameraStart(const CameraPose &frame, const CameraValues &values)
{
    CameraStart start;
    const Axes held = axesOf(frame.direction, frame.up);
    start.pose = heldPose(frame);
    start.values = values;
    start.positionFromValues = sameScenePoint(sceneVector(values.position), frame.position);
    // As UpdateCamera hands them to the frame.
    const Axes given = axesOf(sceneVector(values.direction), sceneVector(values.up));
    start.orientationFromValues = given.usable && glm::length(given.z - held.z) < 1e-5 &&
                                  glm::length(given.y - held.y) < 1e-5;
    start.turnAxis = start.orientationFromValues ? glm::normalize(glm::dvec3(values.up)) : held.y;
    return start;
}

glm::dvec2 viewPoint(QPointF pixel, const ViewVolume &view)
{
    const glm::dvec2 half = halfExtents(view);
    return {(2.0 * pixel.x() / std::max(1, view.width) - 1.0) * half.x,
            (1.0 - 2.0 * pixel.y() / std::max(1, view.height)) * half.y};
}

CameraMove orbit(const CameraStart &start, const glm::dvec3 &centre, double yaw, double pitch)
{
    const glm::dvec3 &axis = start.turnAxis;
    const glm::dvec3 &direction = start.pose.direction;
    // The direction's elevation above the plane square to the axis; a pitch lowers it.
    const double highest = std::numbers::pi / 2 - kNearestToAxis;
    const double elevation = std::asin(std::clamp(glm::dot(direction, axis), -1.0, 1.0));
    const double lowered =
        std::clamp(elevation - pitch, std::min(-highest, elevation), std::max(highest, elevation));
    const double lift = elevation - lowered;
    const glm::dvec3 across = glm::cross(axis, direction);
    const glm::dvec3 sideways =
        glm::length(across) > 0 ? glm::normalize(across) : axesOf(direction, axis).x;
    const auto turn = [&](const glm::dvec3 &v) {
        return turned(turned(v, sideways, lift), axis, yaw);
    };

    CameraMove move;
    move.position = centre + turn(start.pose.position - centre);
    move.direction = turn(direction);
    move.up = axis;
    // The centre keeps its place in the view: the turn is rigid about it.
    const Axes axes = axesOf(direction, start.pose.up);
    const glm::dvec3 offset = centre - start.pose.position;
    const double depth = glm::dot(offset, axes.z);
    if (depth > 0)
        move.anchor = CameraMove::Anchor{
            centre, {glm::dot(offset, axes.x) / depth, glm::dot(offset, axes.y) / depth}};
    return move;
}

double grabDepth(const CameraStart &start, const BoxVolume &box, const ViewVolume &view,
                 glm::dvec2 at)
{
    const Axes axes = axesOf(start.pose.direction, start.pose.up);
    const glm::dvec3 &from = start.pose.position;
    // Along the ray, t is the distance along the direction.
    const glm::dvec3 ray = axes.x * at.x + axes.y * at.y + axes.z;
    double enter = -std::numeric_limits<double>::infinity();
    double leave = std::numeric_limits<double>::infinity();
    for (int i = 0; i < 3; ++i) {
        if (ray[i] == 0) {
            if (from[i] < box.min[i] || from[i] > box.max[i])
                leave = -std::numeric_limits<double>::infinity();
            continue;
        }
        const double a = (box.min[i] - from[i]) / ray[i];
        const double b = (box.max[i] - from[i]) / ray[i];
        enter = std::max(enter, std::min(a, b));
        leave = std::min(leave, std::max(a, b));
    }
    if (enter <= leave && enter >= view.front)
        return enter;
    const glm::dvec3 centre = (box.min + box.max) / 2.0;
    const double depth = glm::dot(centre - from, axes.z);
    if (depth >= view.front)
        return depth;
    return std::max(view.front, glm::length(centre - from));
}

CameraMove pan(const CameraStart &start, double depth, glm::dvec2 from, glm::dvec2 to)
{
    const Axes axes = axesOf(start.pose.direction, start.pose.up);
    const glm::dvec3 &position = start.pose.position;
    CameraMove move;
    move.direction = start.pose.direction;
    move.up = start.turnAxis;
    move.position = position + depth * ((from.x - to.x) * axes.x + (from.y - to.y) * axes.y);
    move.anchor =
        CameraMove::Anchor{position + depth * (from.x * axes.x + from.y * axes.y + axes.z), to};
    return move;
}

std::optional<CameraMove> dolly(const CameraStart &start, const glm::dvec3 &centre, double factor,
                                double nearest, double farthest)
{
    const glm::dvec3 offset = start.pose.position - centre;
    const double distance = glm::length(offset);
    if (!(distance > 0) || !(factor > 0))
        return std::nullopt;
    const double wanted =
        std::clamp(distance * factor, std::min(nearest, distance), std::max(farthest, distance));
    CameraMove move;
    move.position =
        wanted == distance ? start.pose.position : centre + offset * (wanted / distance);
    move.direction = start.pose.direction;
    move.up = start.turnAxis;
    return move;
}

std::optional<CameraValues> cameraValues(const CameraStart &start, const CameraMove &move)
{
    CameraValues values;
    if (start.positionFromValues && move.position == start.pose.position) {
        values.position = start.values.position;
    } else {
        const auto position = rounded(move.position, 10.0);
        if (!position)
            return std::nullopt;
        values.position = *position;
    }

    const bool upKept = start.orientationFromValues && move.up == start.turnAxis;
    if (upKept) {
        values.up = start.values.up;
    } else {
        const auto up = rounded(glm::normalize(move.up), 10.0 * kLongVector);
        if (!up)
            return std::nullopt;
        values.up = *up;
    }

    // Aimed from where the frame will be, up as it will be told.
    glm::dvec3 direction = glm::normalize(move.direction);
    if (move.anchor)
        direction =
            aimedAt(direction, sceneVector(values.up), sceneVector(values.position), *move.anchor);
    const auto written = rounded(direction, 10.0 * kLongVector);
    const auto before = rounded(start.pose.direction, 10.0 * kLongVector);
    if (!written)
        return std::nullopt;
    values.direction = upKept && written == before ? start.values.direction : *written;
    return values;
}
