// Every EGL and OpenGL error code the program can name, by its number: a name missing from
// the table, or put on another code, reads wrong in a failure's cause.

#include <gtest/gtest.h>
#include <offscreen/ErrorNames.h>
#include <string>

namespace {

struct NameCase
{
    unsigned code;
    const char *name;
};

void PrintTo(const NameCase &c, std::ostream *out)
{
    *out << c.name;
}

// The name as the row's, or what it stands for when the code has none.
struct RowName
{
    std::string operator()(const ::testing::TestParamInfo<NameCase> &row) const
    {
        const std::string name = row.param.name;
        if (name.rfind("0x", 0) == 0)
            return "Unnamed";
        return name.rfind("0 ", 0) == 0 ? "CheckFailed" : name;
    }
};

class EglErrorName : public ::testing::TestWithParam<NameCase>
{
};

TEST_P(EglErrorName, IsTheCodesOwn)
{
    EXPECT_EQ(offscreen::eglErrorName(EGLint(GetParam().code)), GetParam().name);
}

// EGL 1.5's errors and the device extension's.
const NameCase kEglErrors[] = {
    {0x3000, "EGL_SUCCESS"},
    {0x3001, "EGL_NOT_INITIALIZED"},
    {0x3002, "EGL_BAD_ACCESS"},
    {0x3003, "EGL_BAD_ALLOC"},
    {0x3004, "EGL_BAD_ATTRIBUTE"},
    {0x3005, "EGL_BAD_CONFIG"},
    {0x3006, "EGL_BAD_CONTEXT"},
    {0x3007, "EGL_BAD_CURRENT_SURFACE"},
    {0x3008, "EGL_BAD_DISPLAY"},
    {0x3009, "EGL_BAD_MATCH"},
    {0x300A, "EGL_BAD_NATIVE_PIXMAP"},
    {0x300B, "EGL_BAD_NATIVE_WINDOW"},
    {0x300C, "EGL_BAD_PARAMETER"},
    {0x300D, "EGL_BAD_SURFACE"},
    {0x300E, "EGL_CONTEXT_LOST"},
    {0x322B, "EGL_BAD_DEVICE_EXT"},
    // A code without a name still reads, as its number.
    {0x3099, "0x3099"},
};

INSTANTIATE_TEST_SUITE_P(Codes, EglErrorName, ::testing::ValuesIn(kEglErrors), RowName());

class GlErrorName : public ::testing::TestWithParam<NameCase>
{
};

TEST_P(GlErrorName, IsTheCodesOwn)
{
    EXPECT_EQ(offscreen::glErrorName(GLenum(GetParam().code)), GetParam().name);
}

const NameCase kGlErrors[] = {
    {0x0000, "GL_NO_ERROR"},       {0x0500, "GL_INVALID_ENUM"},
    {0x0501, "GL_INVALID_VALUE"},  {0x0502, "GL_INVALID_OPERATION"},
    {0x0503, "GL_STACK_OVERFLOW"}, {0x0504, "GL_STACK_UNDERFLOW"},
    {0x0505, "GL_OUT_OF_MEMORY"},  {0x0506, "GL_INVALID_FRAMEBUFFER_OPERATION"},
    {0x0507, "GL_CONTEXT_LOST"},   {0x0508, "0x0508"},
};

INSTANTIATE_TEST_SUITE_P(Codes, GlErrorName, ::testing::ValuesIn(kGlErrors), RowName());

class FramebufferStatusName : public ::testing::TestWithParam<NameCase>
{
};

TEST_P(FramebufferStatusName, IsTheCodesOwn)
{
    EXPECT_EQ(offscreen::framebufferStatusName(GLenum(GetParam().code)), GetParam().name);
}

const NameCase kFramebufferStatuses[] = {
    {0x8CD5, "GL_FRAMEBUFFER_COMPLETE"},
    {0x8219, "GL_FRAMEBUFFER_UNDEFINED"},
    {0x8CD6, "GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT"},
    {0x8CD7, "GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT"},
    {0x8CDB, "GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER"},
    {0x8CDC, "GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER"},
    {0x8CDD, "GL_FRAMEBUFFER_UNSUPPORTED"},
    {0x8D56, "GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE"},
    {0x8DA8, "GL_FRAMEBUFFER_INCOMPLETE_LAYER_TARGETS"},
    {0x0000, "0 (the check itself failed)"},
};

INSTANTIATE_TEST_SUITE_P(Codes, FramebufferStatusName, ::testing::ValuesIn(kFramebufferStatuses),
                         RowName());

} // namespace
