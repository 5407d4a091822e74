#include <session/SurfaceImage.h>

namespace display {

QImage::Format imageFormat(offscreen::PixelLayout layout)
{
    switch (layout) {
    case offscreen::PixelLayout::Argb32:
        return QImage::Format_RGB32;
    case offscreen::PixelLayout::Rgba8888:
        return QImage::Format_RGBX8888;
    }
    return QImage::Format_Invalid;
}

QImage surfaceImage(const DrawingSurface &surface, qreal devicePixelRatio)
{
    if (surface.pixels() == nullptr)
        return {};
    // Qt copies an image over read-only memory to give it a pixel ratio, so
    // the image is over the memory as writable; nothing writes to it, it is
    // only painted and read.
    QImage image(reinterpret_cast<uchar *>(const_cast<std::uint32_t *>(surface.pixels())),
                 surface.width(), surface.height(), static_cast<qsizetype>(surface.width()) * 4,
                 imageFormat(surface.layout()));
    image.setDevicePixelRatio(devicePixelRatio);
    return image;
}

} // namespace display
