#pragma once

// How a back surface's memory holds its pixels: one 32-bit word a pixel, top
// row first, every pixel opaque. There are two layouts because drivers read
// back at very different costs; a surface takes the one its driver reads
// fastest. Whoever reads the memory reads it through toArgb (or through an
// image format made for the layout), never by assuming one of them.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace offscreen {

enum class PixelLayout : std::uint32_t
{
    Argb32,   // the native word 0xAARRGGBB, as glReadPixels gives GL_BGRA in
              // GL_UNSIGNED_INT_8_8_8_8_REV
    Rgba8888, // the bytes R, G, B, A in memory order, as GL_RGBA in GL_UNSIGNED_BYTE
};

// The layout whose bytes are layout's with red and blue trading places.
constexpr PixelLayout redBlueSwapped(PixelLayout layout)
{
    return layout == PixelLayout::Argb32 ? PixelLayout::Rgba8888 : PixelLayout::Argb32;
}

// A pixel of memory in layout as the word 0xAARRGGBB.
constexpr std::uint32_t toArgb(std::uint32_t word, PixelLayout layout)
{
    if (layout == PixelLayout::Argb32)
        return word;
    // The bytes as they lie in memory, whatever the machine's byte order.
    if constexpr (std::endian::native == std::endian::little)
        return (word & 0xff00ff00u) | ((word & 0xffu) << 16) | ((word >> 16) & 0xffu);
    else
        return (word >> 8) | (word << 24);
}

// The word 0xAARRGGBB as a pixel of memory in layout.
constexpr std::uint32_t fromArgb(std::uint32_t argb, PixelLayout layout)
{
    // On a little-endian machine the way there swaps red and blue, which
    // undoes itself.
    if (layout == PixelLayout::Argb32 || std::endian::native == std::endian::little)
        return toArgb(argb, layout);
    return (argb << 8) | (argb >> 24);
}

// count pixels of memory in layout, as words 0xAARRGGBB.
inline std::vector<std::uint32_t> toArgb(const std::uint32_t *pixels, std::size_t count,
                                         PixelLayout layout)
{
    std::vector<std::uint32_t> argb(pixels, pixels + count);
    for (std::uint32_t &pixel : argb)
        pixel = toArgb(pixel, layout);
    return argb;
}

} // namespace offscreen
