#pragma once

#include <QImage>
#include <offscreen/PixelLayout.h>
#include <session/DrawingSurface.h>

namespace display {

// The image format whose opaque pixels lie in memory as layout says: an image
// in it over the memory is painted as it stands, with no conversion of ours.
QImage::Format imageFormat(offscreen::PixelLayout layout);

// The surface's memory as an image of that device pixel ratio, without a copy:
// it reads what the surface holds at the moment it is painted or read, and is
// valid as long as the surface is. Null while the surface has no pixels.
QImage surfaceImage(const DrawingSurface &surface, qreal devicePixelRatio = 1.0);

} // namespace display
