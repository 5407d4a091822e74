#pragma once

// What the camera sees of the viewer's box, worked out from the scene's
// geometry and the camera the way the picture is drawn: which faces of the box
// are turned to the camera, where the box lies in the view, how much of the
// view it fills, or why it is not seen at all. Pure geometry: the words that
// say it are ViewDescription's.

#include <array>
#include <camera/CameraPose.h>
#include <camera/ViewVolume.h>
#include <ostream>
#include <scene/ViewerBox.h>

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

// The side's name as a description says it: "front", "back", "top" ...
const char *boxSideName(BoxSide side);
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
