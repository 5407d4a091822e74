// Whether a picture shows the box: any pixel not black, whatever its alpha.

#include <ViewDescription.h>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

struct PictureCase
{
    const char *name;
    std::vector<std::uint32_t> pixels;
    std::size_t count; // how many of them the picture has
    bool lit;
};

void PrintTo(const PictureCase &c, std::ostream *os)
{
    *os << c.name;
}

std::vector<std::uint32_t> black(std::size_t count)
{
    return std::vector<std::uint32_t>(count, 0xff000000u);
}

std::vector<std::uint32_t> blackWithLit(std::size_t count, std::size_t lit)
{
    std::vector<std::uint32_t> pixels = black(count);
    pixels[lit] = 0x00000100u; // dim green, no alpha
    return pixels;
}

const PictureCase kPictureCases[] = {
    {"Empty", {}, 0, false},
    {"AllBlack", {0xff000000u, 0xff000000u, 0xff000000u}, 3, false},
    {"BlackWithoutAlpha", {0x00000000u, 0xff000000u}, 2, false},
    {"OneDimBluePixelLast", {0xff000000u, 0xff000000u, 0xff000001u}, 3, true},
    {"DimRedFirst", {0xff010000u, 0xff000000u}, 2, true},
    {"WhiteWithoutAlpha", {0xff000000u, 0x00ffffffu}, 2, true},
    {"LitPixelBeyondThePicture", {0xff000000u, 0xff000000u, 0xff336699u}, 2, false},
    // A picture's pixels are read in blocks: lit pixels at each block's edges,
    // in the part after the last whole block, and after the picture's end.
    {"LongAllBlack", black(200), 200, false},
    {"LongLitFirstOfSecondBlock", blackWithLit(200, 64), 200, true},
    {"LongLitLastOfFirstBlock", blackWithLit(200, 63), 200, true},
    {"LongLitLastOfPicture", blackWithLit(200, 199), 200, true},
    {"LongLitJustBeyondAWholeBlock", blackWithLit(129, 128), 128, false},
    {"LongLitJustBeyondTheTail", blackWithLit(131, 130), 130, false},
};

class AnyLitPixelTest : public ::testing::TestWithParam<PictureCase>
{
};

TEST_P(AnyLitPixelTest, SeesAnyPixelThatIsNotBlack)
{
    const PictureCase &c = GetParam();
    EXPECT_EQ(anyLitPixel(c.pixels.data(), c.count), c.lit);
}

INSTANTIATE_TEST_SUITE_P(Pictures, AnyLitPixelTest, ::testing::ValuesIn(kPictureCases),
                         [](const auto &row) { return std::string(row.param.name); });

} // namespace
