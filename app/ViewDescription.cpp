#include "ViewDescription.h"

#include <algorithm>

bool anyLitPixel(const std::uint32_t *pixels, std::size_t count)
{
    return std::any_of(pixels, pixels + count,
                       [](std::uint32_t p) { return (p & 0xffffffu) != 0; });
}

QString viewDescription(bool boxInView)
{
    return boxInView ? QStringLiteral("What the camera sees: the box is in view.")
                     : QStringLiteral("What the camera sees: the box is out of view.");
}
