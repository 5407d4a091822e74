#pragma once

#include <QRectF>
#include <QSize>

namespace display {

// The back surface's size in device pixels for a view of logical size at a device pixel
// ratio: each side times the ratio, rounded, and at least one pixel; a side of zero (or
// less) stays as it is, so the session refuses it as it refuses any empty surface. Pure.
QSize surfacePixels(QSize logical, qreal ratio);

// Where a surface of pixels device pixels, made for ratio, is painted in a view of logical
// size viewSize: at the top left, or centred (on whole device pixels, so it is painted one
// to one). In the view's logical coordinates. Pure.
QRectF picturePlace(QSize pixels, qreal ratio, QSize viewSize, bool centred);

} // namespace display
