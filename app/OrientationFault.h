#pragma once

// Why the six orientation controls cannot turn the camera, and the sentence
// that tells the user so.

#include <QString>
#include <ostream>
#include <retained/D3DRM.h>

// What is wrong with a direction and an up vector, if anything; with any fault
// the retained-mode layer refuses them and the camera keeps its last
// orientation.
enum class OrientationFault
{
    None,
    ZeroDirection,
    ZeroUp,
    UpParallel, // up runs along the direction, so it says nothing of which way is up
};

void PrintTo(OrientationFault fault, std::ostream *os);

// Judges direction and up exactly as the retained-mode layer does (in double
// precision; parallel when up's part perpendicular to the direction is at most
// a millionth of up's length), so it names a fault exactly when the camera
// keeps its orientation. A zero direction is named before a zero up vector.
// The components must be finite, as tenths of a 32-bit integer always are.
OrientationFault classifyOrientation(const D3DVECTOR &direction, const D3DVECTOR &up);

// The one sentence the orientation controls show for fault; empty for None.
QString orientationFaultText(OrientationFault fault);
