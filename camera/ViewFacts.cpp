#include <algorithm>
#include <array>
#include <camera/ViewFacts.h>
#include <cmath>
#include <cstddef>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <retained/OrientationRule.h>
#include <retained/ViewField.h>

namespace {

// A convex polygon of up to N corners, held in place: working out what the
// camera sees runs with every picture and allocates nothing.
template <typename Point, std::size_t N> class SmallPolygon
{
public:
    void push_back(const Point &point)
    {
        // Clipping a side (four corners) to six planes adds one corner a plane at most.
        if (m_size < N)
            m_points[m_size++] = point;
    }
    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    const Point &operator[](std::size_t i) const { return m_points[i]; }
    const Point *begin() const { return m_points.data(); }
    const Point *end() const { return m_points.data() + m_size; }

private:
    std::array<Point, N> m_points{};
    std::size_t m_size = 0;
};

constexpr std::size_t kMostCorners = 4 + 6;
using Polygon = SmallPolygon<glm::dvec3, kMostCorners>;
using ViewPolygon = SmallPolygon<glm::dvec2, kMostCorners>;

struct Side
{
    BoxSide side;
    int axis;  // 0 x, 1 y, 2 z
    bool high; // the side at the volume's max along axis
};

const Side kSides[kBoxSides] = {
    {BoxSide::Front, 2, false},  {BoxSide::Back, 2, true},  {BoxSide::Top, 1, true},
    {BoxSide::Bottom, 1, false}, {BoxSide::Left, 0, false}, {BoxSide::Right, 0, true},
};

// The four corners of a side, in order around it.
Polygon corners(const BoxVolume &box, const Side &side)
{
    const int a = (side.axis + 1) % 3;
    const int b = (side.axis + 2) % 3;
    glm::dvec3 corner;
    corner[side.axis] = side.high ? box.max[side.axis] : box.min[side.axis];
    constexpr bool kAround[4][2] = {{false, false}, {true, false}, {true, true}, {false, true}};
    Polygon polygon;
    for (const auto &highs : kAround) {
        corner[a] = highs[0] ? box.max[a] : box.min[a];
        corner[b] = highs[1] ? box.max[b] : box.min[b];
        polygon.push_back(corner);
    }
    return polygon;
}

// The camera's axes in scene coordinates: right, up, forward (left-handed).
struct CameraAxes
{
    glm::dvec3 x, y, z;
};

CameraAxes cameraAxes(const CameraPose &camera)
{
    const auto axes =
        retained::orientationAxes(camera.direction.x, camera.direction.y, camera.direction.z,
                                  camera.up.x, camera.up.y, camera.up.z);
    const glm::dvec3 z(axes.z[0], axes.z[1], axes.z[2]);
    const glm::dvec3 y(axes.y[0], axes.y[1], axes.y[2]);
    return {glm::cross(y, z), y, z};
}

glm::dvec3 toCamera(const glm::dvec3 &point, const CameraPose &camera, const CameraAxes &axes)
{
    const glm::dvec3 d = point - camera.position;
    return {glm::dot(d, axes.x), glm::dot(d, axes.y), glm::dot(d, axes.z)};
}

// The view's half-extents at unit distance, by the viewport's own rule.
glm::dvec2 halfExtents(const ViewVolume &view)
{
    const retained::FieldSpan<double> span =
        retained::fieldSpan(view.field, view.width, view.height);
    return {span.halfWidth, span.halfHeight};
}

// Keeps the part of polygon where plane . (x, y, z, 1) >= 0 (Sutherland-Hodgman).
Polygon clip(const Polygon &polygon, const glm::dvec4 &plane)
{
    Polygon kept;
    const auto side = [&](const glm::dvec3 &p) { return glm::dot(glm::dvec4(p, 1.0), plane); };
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const glm::dvec3 &a = polygon[i];
        const glm::dvec3 &b = polygon[(i + 1) % polygon.size()];
        const double sa = side(a);
        const double sb = side(b);
        if (sa >= 0)
            kept.push_back(a);
        if ((sa >= 0) != (sb >= 0))
            kept.push_back(a + (b - a) * (sa / (sa - sb)));
    }
    return kept;
}

// A polygon in camera coordinates cut to the view volume, then projected onto the
// view: x from 0 (left edge) to 1 (right), y from 0 (top) to 1 (bottom).
ViewPolygon onView(Polygon polygon, const ViewVolume &view)
{
    const glm::dvec2 half = halfExtents(view);
    const glm::dvec4 planes[] = {
        {0, 0, 1, -view.front}, {0, 0, -1, view.back}, {-1, 0, half.x, 0},
        {1, 0, half.x, 0},      {0, -1, half.y, 0},    {0, 1, half.y, 0},
    };
    for (const glm::dvec4 &plane : planes) {
        polygon = clip(polygon, plane);
        if (polygon.empty())
            return {};
    }
    ViewPolygon projected;
    for (const glm::dvec3 &p : polygon)
        projected.push_back(
            {(p.x / (p.z * half.x) + 1.0) / 2.0, (1.0 - p.y / (p.z * half.y)) / 2.0});
    return projected;
}

double area(const ViewPolygon &polygon)
{
    double twice = 0;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const glm::dvec2 &a = polygon[i];
        const glm::dvec2 &b = polygon[(i + 1) % polygon.size()];
        twice += a.x * b.y - b.x * a.y;
    }
    return std::abs(twice) / 2.0;
}

bool inside(const BoxVolume &box, const glm::dvec3 &point)
{
    for (int i = 0; i < 3; ++i)
        if (point[i] < box.min[i] || point[i] > box.max[i])
            return false;
    return true;
}

// Whether the side's front is turned to the camera: only such a side is drawn.
bool turnedToCamera(const BoxVolume &box, const Side &side, const CameraPose &camera)
{
    const double outside = side.high ? camera.position[side.axis] - box.max[side.axis]
                                     : box.min[side.axis] - camera.position[side.axis];
    return outside > 0;
}

// The part of a side the view shows, projected onto it; empty when none.
ViewPolygon sideOnView(const BoxVolume &box, const Side &side, const CameraPose &camera,
                       const CameraAxes &axes, const ViewVolume &view)
{
    Polygon polygon;
    for (const glm::dvec3 &corner : corners(box, side))
        polygon.push_back(toCamera(corner, camera, axes));
    ViewPolygon seen = onView(polygon, view);
    if (seen.size() < 3 || !(area(seen) > 0))
        return {};
    return seen;
}

// Why nothing of the box is drawn.
void placeUnseen(const BoxVolume &box, const CameraPose &camera, const CameraAxes &axes,
                 const ViewVolume &view, ViewFacts &facts)
{
    if (inside(box, camera.position)) {
        facts.seen = ViewFacts::Seen::Inside;
        return;
    }
    // A side in the field, but nearer than the front plane: one step back shows it.
    ViewVolume nearer = view;
    nearer.front = view.front * 1e-6;
    for (const Side &side : kSides) {
        if (turnedToCamera(box, side, camera) &&
            !sideOnView(box, side, camera, axes, nearer).empty()) {
            facts.seen = ViewFacts::Seen::TooClose;
            return;
        }
    }
    bool allBeyond = true;
    for (int i = 0; i < 8; ++i) {
        const glm::dvec3 corner(i & 1 ? box.max.x : box.min.x, i & 2 ? box.max.y : box.min.y,
                                i & 4 ? box.max.z : box.min.z);
        allBeyond = allBeyond && toCamera(corner, camera, axes).z > view.back;
    }
    if (allBeyond) {
        facts.seen = ViewFacts::Seen::TooFar;
        return;
    }
    const glm::dvec3 centre = toCamera((box.min + box.max) / 2.0, camera, axes);
    // Mostly behind: turning round finds it. Otherwise the way to turn is told.
    if (centre.z <= 0 && -centre.z >= std::max(std::abs(centre.x), std::abs(centre.y))) {
        facts.seen = ViewFacts::Seen::Behind;
        return;
    }
    facts.seen = ViewFacts::Seen::OutOfView;
    if (centre.z <= 0) {
        // Beside the camera: the way that leads furthest from straight behind.
        facts.across = std::abs(centre.x) > -centre.z ? (centre.x < 0 ? -1 : 1) : 0;
        facts.upDown = std::abs(centre.y) > -centre.z ? (centre.y < 0 ? -1 : 1) : 0;
        return;
    }
    const glm::dvec2 half = halfExtents(view);
    const double x = centre.x / (centre.z * half.x);
    const double y = centre.y / (centre.z * half.y);
    facts.across = x < -1 ? -1 : x > 1 ? 1 : 0;
    facts.upDown = y < -1 ? -1 : y > 1 ? 1 : 0;
}

} // namespace

std::array<bool, kBoxSides> ViewFacts::shownSides() const
{
    std::array<bool, kBoxSides> shown{};
    for (std::size_t i = 0; i < shown.size(); ++i)
        shown[i] = covered > 0 && sideCovers[i] >= 0.02 * covered;
    return shown;
}

const char *boxSideName(BoxSide side)
{
    static const char *const names[kBoxSides] = {"front", "back", "top", "bottom", "left", "right"};
    return names[static_cast<int>(side)];
}

void PrintTo(BoxSide side, std::ostream *os)
{
    *os << boxSideName(side);
}

void PrintTo(ViewFacts::Seen seen, std::ostream *os)
{
    static const char *const names[] = {"InView", "Inside",    "TooClose",
                                        "TooFar", "OutOfView", "Behind"};
    *os << names[static_cast<int>(seen)];
}

ViewFacts viewFacts(const BoxVolume &box, const CameraPose &camera, const ViewVolume &view)
{
    const CameraAxes axes = cameraAxes(camera);
    ViewFacts facts;
    bool drawn = false;
    for (const Side &side : kSides) {
        if (!turnedToCamera(box, side, camera))
            continue;
        const ViewPolygon seen = sideOnView(box, side, camera, axes, view);
        if (seen.empty())
            continue;
        const double covers = area(seen);
        facts.sideCovers[static_cast<std::size_t>(side.side)] = covers;
        facts.covered += covers;
        for (const glm::dvec2 &p : seen) {
            facts.left = drawn ? std::min(facts.left, p.x) : p.x;
            facts.right = drawn ? std::max(facts.right, p.x) : p.x;
            facts.top = drawn ? std::min(facts.top, p.y) : p.y;
            facts.bottom = drawn ? std::max(facts.bottom, p.y) : p.y;
            drawn = true;
        }
    }
    if (drawn) {
        // The sides turned to the camera never overlap on the view: their sum is the box's.
        facts.seen = ViewFacts::Seen::InView;
        facts.covered = std::min(facts.covered, 1.0);
        return facts;
    }
    placeUnseen(box, camera, axes, view, facts);
    return facts;
}
