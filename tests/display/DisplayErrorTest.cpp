// A set-up failure's words and cause: the line standard error gets, kept to one line, the
// wording of a retained-mode call that failed, and what the line adds when memory is short.

#include "MemoryRoom.h"

#include <CaseName.h>
#include <display/DisplayError.h>
#include <gtest/gtest.h>
#include <string>

namespace {

using rows::PrintTo;

// A cause as it is handed to the error, and the line expected from it once control characters are
// replaced.
struct LineCase
{
    const char *name;
    std::string cause;
    std::string line;
};

class DisplayErrorLine : public ::testing::TestWithParam<LineCase>
{
};

TEST_P(DisplayErrorLine, IsTheWordsAndTheCauseOnOneLine)
{
    const display::DisplayError error("Surface cannot be made", GetParam().cause);
    // what() gives the words without the cause; the cause appears only in line(), joined by a
    // colon, and an empty cause adds no colon either.
    EXPECT_STREQ(error.what(), "Surface cannot be made") << "the box's words stay as they are";
    EXPECT_EQ(error.line(), GetParam().line);
    // The cause itself has to be clean, not just the line built from it, so code that prints
    // cause() directly also stays on one line.
    EXPECT_EQ(error.cause().find_first_of("\n\r\t\x1b\x7f"), std::string::npos);
}

// Each control character becomes one question mark, so the carriage return and tab in a row give
// two, and the printable "[2J" after the escape stays. The bytes c3 a9 are one UTF-8 letter and
// must pass: a filter that compared them as signed characters would take them for control
// characters. When editing these strings, mind that a \x escape swallows any hex digits that
// follow it.
const LineCase kLineCases[] = {
    {"WithACause", "glRenderbufferStorage(GL_RGBA8, 529 x 377) failed: GL_OUT_OF_MEMORY",
     "Surface cannot be made: glRenderbufferStorage(GL_RGBA8, 529 x 377) failed: "
     "GL_OUT_OF_MEMORY"},
    {"WithoutOne", "", "Surface cannot be made"},
    {"ControlCharactersInAPath", "/tmp/a\nb\r\tc\x1b[2J\x7f: cannot be opened",
     "Surface cannot be made: /tmp/a?b??c?[2J?: cannot be opened"},
    {"NonAsciiKept", "/home/jos\xc3\xa9/libd3drm.so: cannot be opened",
     "Surface cannot be made: /home/jos\xc3\xa9/libd3drm.so: cannot be opened"},
};

INSTANTIATE_TEST_SUITE_P(Causes, DisplayErrorLine, ::testing::ValuesIn(kLineCases), CaseName());

// A success code can still come with no object, so D3DRM_OK gets wording of its own instead of
// being called a failure. A result without a known name, such as -42, is given as a plain number.
TEST(FailedCall, NamesTheResultOrSaysNoObjectCame)
{
    EXPECT_EQ(display::failedCall("CreateViewport", D3DRMERR_OUTOFMEMORY),
              "CreateViewport failed: D3DRMERR_OUTOFMEMORY");
    EXPECT_EQ(display::failedCall("Direct3DRMCreate", D3DRMERR_BADOBJECT),
              "Direct3DRMCreate failed: D3DRMERR_BADOBJECT");
    EXPECT_EQ(display::failedCall("Direct3DRMCreate", D3DRM_OK), "Direct3DRMCreate gave no object");
    EXPECT_EQ(display::failedCall("CreateFrame", -42), "CreateFrame failed: error -42");
}

// The room is filled by position: the address space limit and what is taken of it, then the same
// pair for the data segment. An empty limit means unlimited.
struct MemoryCase
{
    const char *name;
    display::MemoryRoom room;
    std::string note;
};

class MemoryNote : public ::testing::TestWithParam<MemoryCase>
{
};

TEST_P(MemoryNote, NamesEachLimitThatLeavesTheDriverTooLittle)
{
    // An empty note means no limit is too tight. Otherwise the text opens with "; ", ready to be
    // appended to a line.
    EXPECT_EQ(display::memoryNote(GetParam().room), GetParam().note);
}

// Unsigned long long keeps 8192 * kMiB, which is 2^33, from overflowing 32 bits.
constexpr unsigned long long kMiB = 1ull << 20;

// Notes count in KiB: 250 MiB less 150 MiB leaves 100 MiB, written as 102400 KiB. With 120 MiB
// taken of 100 the free part must be 0, where a bare unsigned subtraction would wrap to a huge
// number. JustRoomEnough leaves exactly kDriverRoom, which counts as enough. DataShort expects 200
// MiB free to be too little, so changing the room the driver needs can upset these rows.
const MemoryCase kMemoryCases[] = {
    {"NoLimits", {}, ""},
    {"AddressSpaceShort",
     {250 * kMiB, 150 * kMiB, std::nullopt, 0},
     "; the driver may lack the memory to load: the address space is limited to 256000 KiB "
     "(ulimit -v), 102400 KiB of it free"},
    {"AddressSpaceAllTaken",
     {100 * kMiB, 120 * kMiB, std::nullopt, 0},
     "; the driver may lack the memory to load: the address space is limited to 102400 KiB "
     "(ulimit -v), 0 KiB of it free"},
    {"AddressSpaceWithRoom", {8192 * kMiB, 200 * kMiB, std::nullopt, 0}, ""},
    {"JustRoomEnough", {display::kDriverRoom + 10 * kMiB, 10 * kMiB, std::nullopt, 0}, ""},
    {"DataShort",
     {std::nullopt, 0, 300 * kMiB, 100 * kMiB},
     "; the driver may lack the memory to load: the data segment is limited to 307200 KiB "
     "(ulimit -d), 204800 KiB of it free"},
    {"BothShort",
     {250 * kMiB, 150 * kMiB, 300 * kMiB, 100 * kMiB},
     "; the driver may lack the memory to load: the address space is limited to 256000 KiB "
     "(ulimit -v), 102400 KiB of it free, the data segment is limited to 307200 KiB (ulimit "
     "-d), 204800 KiB of it free"},
};

INSTANTIATE_TEST_SUITE_P(Limits, MemoryNote, ::testing::ValuesIn(kMemoryCases), CaseName());

} // namespace
