#include "ViewDescription.h"

bool anyLitPixel(const std::uint32_t *pixels, std::size_t count)
{
    // Runs every frame over the whole picture: a block's pixels OR-ed together
    // vectorise, where a test per pixel does not; the scan still stops at the
    // first block with a lit pixel.
    constexpr std::size_t kBlock = 64;
    constexpr std::uint32_t kColour = 0xffffffu;
    std::size_t i = 0;
    for (; count - i >= kBlock; i += kBlock) {
        std::uint32_t any = 0;
        for (std::size_t j = 0; j < kBlock; ++j)
            any |= pixels[i + j];
        if ((any & kColour) != 0)
            return true;
    }
    std::uint32_t rest = 0;
    for (; i < count; ++i)
        rest |= pixels[i];
    return (rest & kColour) != 0;
}

QString viewDescription(bool boxInView)
{
    return boxInView ? QStringLiteral("What the camera sees: the box is in view.")
                     : QStringLiteral("What the camera sees: the box is out of view.");
}
