// A set-up failure's words and cause: the line standard error gets, kept to one line, and
// the wording of a retained-mode call that failed.

#include <CaseName.h>
#include <gtest/gtest.h>
#include <session/DisplayError.h>
#include <string>

namespace {

using rows::PrintTo;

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
    EXPECT_STREQ(error.what(), "Surface cannot be made") << "the box's words stay as they are";
    EXPECT_EQ(error.line(), GetParam().line);
    EXPECT_EQ(error.cause().find_first_of("\n\r\t\x1b\x7f"), std::string::npos);
}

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

TEST(FailedCall, NamesTheResultOrSaysNoObjectCame)
{
    EXPECT_EQ(display::failedCall("CreateViewport", D3DRMERR_OUTOFMEMORY),
              "CreateViewport failed: D3DRMERR_OUTOFMEMORY");
    EXPECT_EQ(display::failedCall("Direct3DRMCreate", D3DRMERR_BADOBJECT),
              "Direct3DRMCreate failed: D3DRMERR_BADOBJECT");
    EXPECT_EQ(display::failedCall("Direct3DRMCreate", D3DRM_OK), "Direct3DRMCreate gave no object");
    EXPECT_EQ(display::failedCall("CreateFrame", -42), "CreateFrame failed: error -42");
}

} // namespace
