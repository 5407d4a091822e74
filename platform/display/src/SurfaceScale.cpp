/*
 * Converts between logical and device pixels: one function sizes the surface, the other places it
 * back in the view.
 */
#include "SurfaceScale.h"

#include <QPointF>
#include <algorithm>

namespace display {

QSize surfacePixels(QSize logical, qreal ratio)
{
    auto scaled = [ratio](int length) {
        return length > 0 ? std::max(1, qRound(length * ratio)) : length;
    };
    return {scaled(logical.width()), scaled(logical.height())};
}

QRectF picturePlace(QSize pixels, qreal ratio, QSize viewSize, bool centred)
{
    const QSizeF size = QSizeF(pixels) / ratio;
    if (!centred)
        return QRectF(QPointF(0, 0), size);
    const int viewWidth = qRound(viewSize.width() * ratio);
    const int viewHeight = qRound(viewSize.height() * ratio);
    // Integer division keeps the corner on a whole device pixel: 152 less 101 gives 25, not 25.5.
    const QPointF corner((viewWidth - pixels.width()) / 2, (viewHeight - pixels.height()) / 2);
    return QRectF(corner / ratio, size);
}

} // namespace display
