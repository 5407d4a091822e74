#pragma once

// What the 3D view's accessible description says the camera sees, worked out
// from the scene's geometry and the camera, the way the picture is drawn:
// which faces of the box are turned to the camera, where the box lies in the
// view, how much of the view it fills, or why it is not seen at all.

#include <QString>
#include <array>
#include <cstdint>
#include <glm/vec3.hpp>
#include <ostream>
#include <retained/D3DRM.h>
#include <scene/UObjects.h>

// The box as the scene holds it: an axis-aligned volume in scene coordinates.
struct BoxVolume
{
    glm::dvec3 min;
    glm::dvec3 max;
};

// The volume of the box AddBox builds on A, B, C with that height, placed at
// position with the default orientation. Meant for the axis-aligned box with
// A->B along x, B->C along z and a positive height, whose faces all show their
// fronts outwards.
BoxVolume boxVolume(const TIntVector &A, const TIntVector &B, const TIntVector &C,
                    std::int32_t height, const D3DVECTOR &position);

// The camera as its frame reports it, in scene coordinates: where it stands and
// the z (direction) and y (up) axes it looks along.
struct CameraPose
{
    glm::dvec3 position;
    glm::dvec3 direction;
    glm::dvec3 up;
};

// What the viewport shows: its field (the half-extent of the view at unit
// distance along its shorter side), its front and back clipping planes and its
// size in pixels (only its shape counts).
struct ViewVolume
{
    double field;
    double front;
    double back;
    int width;
    int height;
};

// The box's sides, in the order a description names them.
enum class BoxSide
{
    Front, // facing -z
    Back,  // facing +z
    Top,   // facing +y
    Bottom,
    Left, // facing -x
    Right,
};
inline constexpr int kBoxSides = 6;

void PrintTo(BoxSide side, std::ostream *os);

// What the camera sees of the box.
struct ViewFacts
{
    enum class Seen
    {
        InView,    // some of the box is drawn
        Inside,    // the camera is in the box (or on its surface): every face turns away
        TooClose,  // what would show lies nearer than the front clipping plane
        TooFar,    // the whole box lies beyond the back clipping plane
        OutOfView, // outside the camera's field, to one side of it
        Behind,    // mostly behind the camera
    };

    Seen seen = Seen::OutOfView;
    // InView: the part of the view the box covers, 0 to 1; the bounds of what is
    // drawn, as parts of the view's width and height from its left and top edges;
    // and the part of the view each side covers.
    double covered = 0;
    double left = 0, top = 0, right = 0, bottom = 0;
    std::array<double, kBoxSides> sideCovers{};
    // OutOfView: which way the box's centre lies from the field: -1 left or
    // below, +1 right or above, 0 neither.
    int across = 0;
    int upDown = 0;

    // The sides worth naming: those making up at least 2% of what is drawn, so a
    // side seen edge-on as a sliver is left out.
    std::array<bool, kBoxSides> shownSides() const;
};

void PrintTo(ViewFacts::Seen seen, std::ostream *os);

// Works out what the camera sees of box through view: each side turned to the
// camera is clipped to the view volume exactly as the picture is, then measured
// on the view. The camera's axes are made orthonormal as the frame would have
// them; a camera without a usable orientation looks along +z with +y up.
ViewFacts viewFacts(const BoxVolume &box, const CameraPose &camera, const ViewVolume &view);

// What a description of the facts says, as a small value: facts described in
// the same words have equal keys, so the text need only be made when the key
// changes.
struct DescriptionKey
{
    ViewFacts::Seen seen = ViewFacts::Seen::OutOfView;
    std::uint8_t sides = 0; // InView: bit i for BoxSide i shown
    bool fillsAll = false;  // InView: the box fills all of the view
    int amount = 0;         // InView: the percentage said, 0 "less than 1%", 100 "nearly all"
    // InView: the third of the view the box's middle lies in, -1 left or top,
    // +1 right or bottom. OutOfView: the way the box lies from the field, -1
    // left or below, +1 right or above. 0 neither.
    int across = 0;
    int upDown = 0;

    friend bool operator==(const DescriptionKey &, const DescriptionKey &) = default;
};

DescriptionKey descriptionKey(const ViewFacts &facts);

// The description of those facts, one sentence, e.g. "What the camera sees: the
// box at the top left, filling about 20% of the view, showing its front, top and
// left faces." Coarse on purpose: it changes, and is announced, only when the
// words do.
QString viewDescription(const DescriptionKey &key);
QString viewDescription(const ViewFacts &facts);
