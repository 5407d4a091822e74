/*
 * Works out, from geometry alone, what the camera sees of one box and puts it into a sentence.
 * viewFacts takes each side turned to the camera through camera coordinates, clipping and
 * projection, and sums the areas on the view; when nothing is drawn, placeUnseen finds the reason
 * instead. descriptionKey then rounds those facts to the coarse values the sentence uses, and
 * viewDescription builds the text from that key alone, so equal keys give equal text. Nothing is
 * kept between calls, and the polygons have a fixed capacity.
 */
#include "ViewDescription.h"

#include <QStringList>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <retained/OrientationRule.h>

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
    // Unchecked: i must be below size(). Slots past it hold zeros or nothing meaningful, so loops
    // go by size() or begin() and end().
    const Point &operator[](std::size_t i) const { return m_points[i]; }
    const Point *begin() const { return m_points.data(); }
    const Point *end() const { return m_points.data() + m_size; }

private:
    std::array<Point, N> m_points{};
    std::size_t m_size = 0;
};

// Four corners of a side plus one for each plane in onView. A seventh plane there needs one more
// here, because push_back drops a corner that does not fit without reporting it.
constexpr std::size_t kMostCorners = 4 + 6;
using Polygon = SmallPolygon<glm::dvec3, kMostCorners>;
using ViewPolygon = SmallPolygon<glm::dvec2, kMostCorners>;

// The sides' names, in BoxSide order.
const char *const kSideNames[kBoxSides] = {"front", "back", "top", "bottom", "left", "right"};

struct Side
{
    BoxSide side;
    int axis;  // 0 x, 1 y, 2 z
    bool high; // the side at the volume's max along axis
};

// The rows may stand in any order, since viewFacts stores each result under side.side and not
// under the row's position.
const Side kSides[kBoxSides] = {
    {BoxSide::Front, 2, false},  {BoxSide::Back, 2, true},  {BoxSide::Top, 1, true},
    {BoxSide::Bottom, 1, false}, {BoxSide::Left, 0, false}, {BoxSide::Right, 0, true},
};

// The four corners of a side, in order around it.
Polygon corners(const BoxVolume &box, const Side &side)
{
    // The two axes the side spans, taken cyclically: for the top, axis 1, a is 2 (z) and b is 0
    // (x).
    const int a = (side.axis + 1) % 3;
    const int b = (side.axis + 2) % 3;
    glm::dvec3 corner;
    corner[side.axis] = side.high ? box.max[side.axis] : box.min[side.axis];
    // Only one coordinate changes from each corner to the next, so neighbours share an edge.
    // Counting in plain binary order would cross the outline over itself, and area() would cancel
    // to zero for a rectangle.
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

// The right axis is derived as up cross forward, which keeps it perpendicular to both: up (0, 1,
// 0) and forward (0, 0, 1) give (1, 0, 0). Swapping the operands would mirror left and right in
// every description.
CameraAxes cameraAxes(const CameraPose &camera)
{
    const auto axes =
        retained::orientationAxes(camera.direction.x, camera.direction.y, camera.direction.z,
                                  camera.up.x, camera.up.y, camera.up.z);
    const glm::dvec3 z(axes.z[0], axes.z[1], axes.z[2]);
    const glm::dvec3 y(axes.y[0], axes.y[1], axes.y[2]);
    return {glm::cross(y, z), y, z};
}

// Moves the origin to the camera, then measures the offset along each axis. This works as a change
// of coordinates because the axes are orthonormal; the resulting z is the depth in front of the
// camera, negative behind it.
glm::dvec3 toCamera(const glm::dvec3 &point, const CameraPose &camera, const CameraAxes &axes)
{
    const glm::dvec3 d = point - camera.position;
    return {glm::dot(d, axes.x), glm::dot(d, axes.y), glm::dot(d, axes.z)};
}

// The view's half-extents at unit distance: the shorter side spans +-field.
glm::dvec2 halfExtents(const ViewVolume &view)
{
    // The max with 1 keeps a view of zero width or height from dividing by zero. For 529 by 377
    // with a field of 0.5, the result is about 0.70 across and 0.5 up.
    const double shorter = std::max(1, std::min(view.width, view.height));
    return {view.field * std::max(1, view.width) / shorter,
            view.field * std::max(1, view.height) / shorter};
}

// Keeps the part of polygon where plane . (x, y, z, 1) >= 0 (Sutherland-Hodgman).
Polygon clip(const Polygon &polygon, const glm::dvec4 &plane)
{
    Polygon kept;
    // Proportional to the signed distance from the plane; zero, a point on the plane, counts as
    // kept.
    const auto side = [&](const glm::dvec3 &p) { return glm::dot(glm::dvec4(p, 1.0), plane); };
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const glm::dvec3 &a = polygon[i];
        const glm::dvec3 &b = polygon[(i + 1) % polygon.size()];
        const double sa = side(a);
        const double sb = side(b);
        if (sa >= 0)
            kept.push_back(a);
        // The edge crosses the plane, so the crossing point is added. With sa = 3 and sb = -1 it
        // lies 3 / 4 of the way from a to b. The divisor cannot be zero here, since one value is
        // negative and the other is not.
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
    // In order: front, back, right, left, top, bottom. The side planes pass through the camera,
    // e.g. the right one keeps x <= half.x * z.
    const glm::dvec4 planes[] = {
        {0, 0, 1, -view.front}, {0, 0, -1, view.back}, {-1, 0, half.x, 0},
        {1, 0, half.x, 0},      {0, -1, half.y, 0},    {0, 1, half.y, 0},
    };
    for (const glm::dvec4 &plane : planes) {
        polygon = clip(polygon, plane);
        if (polygon.empty())
            return {};
    }
    // Projecting has to wait until clipping is done: with a positive front plane each remaining z
    // is positive, so the division by depth is defined. Height is flipped because y grows upwards
    // for the camera but downwards on the view.
    ViewPolygon projected;
    for (const glm::dvec3 &p : polygon)
        projected.push_back(
            {(p.x / (p.z * half.x) + 1.0) / 2.0, (1.0 - p.y / (p.z * half.y)) / 2.0});
    return projected;
}

// Shoelace formula. The view measures 1 by 1 in these coordinates, so the area is directly the
// fraction covered: the full view sums to 2 and gives 1. The absolute value makes the direction
// around the polygon irrelevant, which corners() does not fix.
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
    // Distance of the camera outside the side's plane. The strict test leaves out a side seen
    // exactly edge-on, and of two opposite sides at most one can pass, so at most three sides are
    // measured.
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
    // A polygon clipped down to a point or a line counts as unseen. Written as a negation, the
    // test also rejects an area that is not a number.
    if (seen.size() < 3 || !(area(seen) > 0))
        return {};
    return seen;
}

// Why nothing of the box is drawn.
void placeUnseen(const BoxVolume &box, const CameraPose &camera, const CameraAxes &axes,
                 const ViewVolume &view, ViewFacts &facts)
{
    // Has to come first: from inside no side is turned to the camera, and the tests on the centre
    // further down would report a direction instead.
    if (inside(box, camera.position)) {
        facts.seen = ViewFacts::Seen::Inside;
        return;
    }
    // A side in the field, but nearer than the front plane: one step back shows it.
    ViewVolume nearer = view;
    // Scaled down rather than set to zero, so that onView still divides by a positive depth.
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
        // The bits of i pick the corner: 5 is binary 101, so max x, min y, max z. The box is
        // convex, so if its eight corners lie beyond the back plane, all of it does.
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
    // At least one of the two comes out non-zero, since the test for Behind has failed. A centre
    // at (-6, 1, -2) gives across -1, as 6 > 2, and upDown 0.
    if (centre.z <= 0) {
        // Beside the camera: the way that leads furthest from straight behind.
        facts.across = std::abs(centre.x) > -centre.z ? (centre.x < 0 ? -1 : 1) : 0;
        facts.upDown = std::abs(centre.y) > -centre.z ? (centre.y < 0 ? -1 : 1) : 0;
        return;
    }
    // Scaled so that -1 and 1 are the view's edges at the centre's depth. Both results can be 0
    // when the centre is within the field although nothing is drawn; direction() then adds no
    // words.
    const glm::dvec2 half = halfExtents(view);
    const double x = centre.x / (centre.z * half.x);
    const double y = centre.y / (centre.z * half.y);
    facts.across = x < -1 ? -1 : x > 1 ? 1 : 0;
    facts.upDown = y < -1 ? -1 : y > 1 ? 1 : 0;
}

// The percentage said: 0 for "less than 1%", 100 for "nearly all".
int amountSaid(double covered)
{
    // Whole percents below 9.5, then tens: 7.4 gives 7, 47 gives 50, 94.9 gives 90. The limits
    // keep 0 and 100 free for their special wordings, as 0.5 already rounds to 1.
    const double percent = covered * 100.0;
    if (percent < 0.5)
        return 0;
    if (percent < 9.5)
        return static_cast<int>(std::lround(percent));
    if (percent < 95.0)
        return static_cast<int>(std::lround(percent / 10.0) * 10);
    return 100;
}

QString amount(int said)
{
    if (said == 0)
        return QStringLiteral("less than 1%");
    if (said == 100)
        return QStringLiteral("nearly all");
    return QStringLiteral("about %1%").arg(said);
}

// Which third of the view a point's coordinate (0 to 1) lies in: -1, 0 or +1.
int third(double at)
{
    return at < 1.0 / 3.0 ? -1 : at > 2.0 / 3.0 ? 1 : 0;
}

// Positive upDown means the bottom here, because it comes from view coordinates that grow
// downwards. direction() reads the opposite sign, so the two must not be swapped.
QString place(int across, int upDown)
{
    const QString x = across < 0   ? QStringLiteral("left")
                      : across > 0 ? QStringLiteral("right")
                                   : QString();
    const QString y = upDown < 0   ? QStringLiteral("top")
                      : upDown > 0 ? QStringLiteral("bottom")
                                   : QString();
    if (x.isEmpty() && y.isEmpty())
        return QStringLiteral("in the centre");
    if (x.isEmpty() || y.isEmpty())
        return QStringLiteral("at the ") + x + y;
    return QStringLiteral("at the ") + y + u' ' + x;
}

QString sideList(std::uint8_t shown)
{
    QStringList names;
    // Bit i stands for BoxSide i, so the names come out in that order: 21, bits 0, 2 and 4, reads
    // "front, top and left faces".
    for (int i = 0; i < kBoxSides; ++i)
        if (shown & (1u << i))
            names.append(QString::fromLatin1(kSideNames[i]));
    if (names.size() <= 1)
        return names.join(QString()) + QStringLiteral(" face");
    const QString last = names.takeLast();
    return names.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last +
           QStringLiteral(" faces");
}

// Positive upDown means above, as in camera coordinates. The result starts with its own space so
// that it can follow "out of view" directly, and is empty when both are 0.
QString direction(int across, int upDown)
{
    const QString y = upDown > 0   ? QStringLiteral("above")
                      : upDown < 0 ? QStringLiteral("below")
                                   : QString();
    const QString x = across < 0   ? QStringLiteral("to the left")
                      : across > 0 ? QStringLiteral("to the right")
                                   : QString();
    if (y.isEmpty() && x.isEmpty())
        return {};
    if (y.isEmpty() || x.isEmpty())
        return u' ' + y + x;
    return u' ' + y + QStringLiteral(" and ") + x;
}

} // namespace

BoxVolume boxVolume(const TIntVector &A, const TIntVector &B, const TIntVector &C,
                    std::int32_t height, const D3DVECTOR &position)
{
    const glm::dvec3 at(position.x, position.y, position.z);
    // Widened to double before adding, so a large height cannot overflow an integer. Only A gives
    // the base level; a negative height puts top below it, which the min and max on y sort out.
    const double top = static_cast<double>(A.y) + height;
    const glm::dvec3 low(std::min({A.x, B.x, C.x}), std::min<double>(A.y, top),
                         std::min({A.z, B.z, C.z}));
    const glm::dvec3 high(std::max({A.x, B.x, C.x}), std::max<double>(A.y, top),
                          std::max({A.z, B.z, C.z}));
    return {low + at, high + at};
}

std::array<bool, kBoxSides> ViewFacts::shownSides() const
{
    std::array<bool, kBoxSides> shown{};
    // With covered at 0.5 a side needs 0.01 of the view to be named. The check for covered > 0
    // matters because otherwise 0 >= 0 would name all six sides when nothing is drawn.
    for (std::size_t i = 0; i < shown.size(); ++i)
        shown[i] = covered > 0 && sideCovers[i] >= 0.02 * covered;
    return shown;
}

void PrintTo(BoxSide side, std::ostream *os)
{
    *os << kSideNames[static_cast<int>(side)];
}

void PrintTo(ViewFacts::Seen seen, std::ostream *os)
{
    // Indexed by the enumerator's value, so the order has to match ViewFacts::Seen.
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
            // The first point sets the bounds outright; starting from the zeros in ViewFacts would
            // pin left and top to 0.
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
        // Rounding can take the sum slightly above 1.
        facts.covered = std::min(facts.covered, 1.0);
        return facts;
    }
    placeUnseen(box, camera, axes, view, facts);
    return facts;
}

DescriptionKey descriptionKey(const ViewFacts &facts)
{
    // Fields the wording does not use keep their defaults. Filling them in would make keys differ
    // between facts described in the same words.
    DescriptionKey key;
    key.seen = facts.seen;
    switch (facts.seen) {
    case ViewFacts::Seen::InView: {
        const std::array<bool, kBoxSides> shown = facts.shownSides();
        for (int i = 0; i < kBoxSides; ++i)
            key.sides |= shown[static_cast<std::size_t>(i)] ? std::uint8_t(1u << i) : 0;
        // From 99.5% the sentence gives neither amount nor place, so those stay 0. Below that, the
        // place is the middle of the drawn bounds: left 0.1 and right 0.4 give 0.25, the left
        // third.
        key.fillsAll = facts.covered >= 0.995;
        if (!key.fillsAll) {
            key.amount = amountSaid(facts.covered);
            key.across = third((facts.left + facts.right) / 2.0);
            key.upDown = third((facts.top + facts.bottom) / 2.0);
        }
        break;
    }
    case ViewFacts::Seen::OutOfView:
        key.across = facts.across;
        key.upDown = facts.upDown;
        break;
    default:
        break;
    }
    return key;
}

QString viewDescription(const ViewFacts &facts)
{
    return viewDescription(descriptionKey(facts));
}

QString viewDescription(const DescriptionKey &key)
{
    const QString opening = QStringLiteral("What the camera sees: ");
    switch (key.seen) {
    case ViewFacts::Seen::InView: {
        const QString sides = QStringLiteral(", showing its ") + sideList(key.sides) + u'.';
        if (key.fillsAll)
            return opening + QStringLiteral("the box filling all of the view") + sides;
        return opening + QStringLiteral("the box ") + place(key.across, key.upDown) +
               QStringLiteral(", filling ") + amount(key.amount) + QStringLiteral(" of the view") +
               sides;
    }
    case ViewFacts::Seen::Inside:
        return opening + QStringLiteral("nothing. The camera is inside the box.");
    case ViewFacts::Seen::Behind:
        return opening + QStringLiteral("nothing. The box is behind the camera.");
    case ViewFacts::Seen::TooClose:
        return opening + QStringLiteral("nothing. The box is too close to the camera.");
    case ViewFacts::Seen::TooFar:
        return opening + QStringLiteral("nothing. The box is beyond the far end of the view.");
    case ViewFacts::Seen::OutOfView:
        // Leaves the switch for the shared ending below, where the direction is added.
        break;
    }
    return opening + QStringLiteral("nothing. The box is out of view") +
           direction(key.across, key.upDown) + u'.';
}
