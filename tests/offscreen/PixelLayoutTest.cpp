// The two layouts of a back surface's memory, and which one a driver's own
// read format names. Pure: no drawing context.

#include <CaseName.h>
#include <bit>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <offscreen/GlPixelFormat.h>
#include <offscreen/PixelLayout.h>
#include <ostream>
#include <string>
#include <vector>

namespace offscreen {
void PrintTo(PixelLayout layout, std::ostream *os)
{
    *os << (layout == PixelLayout::Argb32 ? "Argb32" : "Rgba8888");
}
} // namespace offscreen

namespace {

using rows::PrintTo;

using offscreen::PixelLayout;

// A pixel as its four bytes lie in memory.
std::uint32_t fromBytes(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2, std::uint8_t b3)
{
    const std::uint8_t bytes[4] = {b0, b1, b2, b3};
    std::uint32_t word = 0;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

TEST(PixelLayout, RgbaBytesReadAsTheColourTheyHold)
{
    const std::uint32_t orange = fromBytes(0xff, 0x80, 0x10, 0xff); // R, G, B, A
    EXPECT_EQ(offscreen::toArgb(orange, PixelLayout::Rgba8888), 0xffff8010u);
    EXPECT_EQ(offscreen::fromArgb(0xffff8010u, PixelLayout::Rgba8888), orange);
}

TEST(PixelLayout, ArgbWordsAreTheColourAsTheyStand)
{
    EXPECT_EQ(offscreen::toArgb(0xffff8010u, PixelLayout::Argb32), 0xffff8010u);
    EXPECT_EQ(offscreen::fromArgb(0xffff8010u, PixelLayout::Argb32), 0xffff8010u);
}

TEST(PixelLayout, EveryColourSurvivesTheWayThereAndBack)
{
    for (PixelLayout layout : {PixelLayout::Argb32, PixelLayout::Rgba8888}) {
        for (std::uint32_t argb : {0xff000000u, 0xffffffffu, 0xff123456u, 0x80fedcbau}) {
            EXPECT_EQ(offscreen::toArgb(offscreen::fromArgb(argb, layout), layout), argb)
                << std::hex << argb;
        }
    }
    const std::uint32_t memory[] = {fromBytes(1, 2, 3, 255), fromBytes(4, 5, 6, 255)};
    EXPECT_EQ(offscreen::toArgb(memory, 2, PixelLayout::Rgba8888),
              (std::vector<std::uint32_t>{0xff010203u, 0xff040506u}));
}

struct ReadFormatCase
{
    const char *name;
    GLint format;
    GLint type;
    PixelLayout layout;
};

const ReadFormatCase kReadFormats[] = {
    {"RgbaBytes", GL_RGBA, GL_UNSIGNED_BYTE, PixelLayout::Rgba8888},
    {"BgraReversedWords", GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, PixelLayout::Argb32},
    {"BgraBytes", GL_BGRA, GL_UNSIGNED_BYTE,
     std::endian::native == std::endian::little ? PixelLayout::Argb32 : PixelLayout::Rgba8888},
    // What neither layout holds is read as the pair every driver reads.
    {"RgbPacked", GL_RGB, GL_UNSIGNED_SHORT_5_6_5, PixelLayout::Rgba8888},
    {"BgraWords", GL_BGRA, GL_UNSIGNED_INT_8_8_8_8, PixelLayout::Rgba8888},
    {"NothingSaid", 0, 0, PixelLayout::Rgba8888},
};

class ReadFormat : public ::testing::TestWithParam<ReadFormatCase>
{
};

TEST_P(ReadFormat, NamesTheLayoutReadIn)
{
    const ReadFormatCase &c = GetParam();
    const PixelLayout layout = offscreen::layoutForRead(c.format, c.type);
    EXPECT_EQ(layout, c.layout);
    // And the layout is read with a pair that fills memory as it says.
    const offscreen::GlPixelFormat read = offscreen::glPixelFormat(layout);
    if (layout == PixelLayout::Argb32)
        EXPECT_EQ(read.format, static_cast<GLenum>(GL_BGRA));
    else
        EXPECT_EQ(read.format, static_cast<GLenum>(GL_RGBA));
}

INSTANTIATE_TEST_SUITE_P(Driver, ReadFormat, ::testing::ValuesIn(kReadFormats), CaseName());

} // namespace
