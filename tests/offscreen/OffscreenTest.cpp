/*
 * Makes an offscreen OpenGL context on the machine's driver, draws into surfaces in it, and checks
 * what comes back and how failures are told. The fixture creates the context before each test, and
 * the test then makes its surfaces in it, which go before the context does. Colours are mostly
 * checked by clearing with plain OpenGL calls, reading into the surface's own memory and turning a
 * pixel into ARGB by the surface's layout. Refused sizes run on the same fixture, one row at a
 * time.
 */
#include <CaseName.h>
#include <algorithm>
#include <gtest/gtest.h>
#include <offscreen/BackSurface.h>
#include <offscreen/Context.h>
#include <offscreen/GlError.h>
#include <offscreen/GlObject.h>
#include <offscreen/GlPixelFormat.h>
#include <offscreen/PixelLayout.h>
#include <ostream>
#include <string>

namespace offscreen {
// It stands in the enum's own namespace because googletest finds it by argument-dependent lookup.
void PrintTo(Failure f, std::ostream *os)
{
    // Indexed by the enumerator's value, so the names must keep the enum's order, and a new
    // enumerator needs a name here or the read runs past the end.
    constexpr const char *names[] = {"None", "Display", "Version", "Config", "Context", "Surface"};
    *os << names[static_cast<int>(f)];
}
} // namespace offscreen

namespace {

using rows::PrintTo;

using offscreen::BackSurface;
using offscreen::Context;
using offscreen::Failure;

class OffscreenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both start out wrong on purpose: a successful create has to overwrite them with None and
        // an empty cause, not just leave them alone.
        Failure failure = Failure::Surface;
        std::string cause = "stale";
        m_context = Context::create(&failure, &cause);
        // A fatal failure in SetUp makes googletest skip the test's body, so the tests can use
        // m_context without checking it.
        ASSERT_TRUE(m_context) << cause;
        EXPECT_EQ(failure, Failure::None);
        EXPECT_EQ(cause, "");
    }
    // A member, so it outlives the surfaces that are locals of a test's body.
    std::unique_ptr<Context> m_context;
};

TEST_F(OffscreenTest, ContextIsOpenGL33CoreAndCurrent)
{
    GLint major = 0, minor = 0, profile = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
    // Version 3.3 gives 33 and 4.6 gives 46, so a newer context than the one asked for passes too.
    EXPECT_GE(major * 10 + minor, 33);
    EXPECT_NE(profile & GL_CONTEXT_CORE_PROFILE_BIT, 0);
    EXPECT_FALSE(m_context->renderer().empty());
    // glGetString asks the current context, so this also shows that create left it current, before
    // makeCurrent is called below.
    EXPECT_EQ(m_context->renderer(), reinterpret_cast<const char *>(glGetString(GL_RENDERER)));
    EXPECT_TRUE(m_context->makeCurrent());
    EXPECT_FALSE(m_context->wasReset());
}

TEST_F(OffscreenTest, RobustWhereTheDriverTookTheResetStrategy)
{
    // A driver that doesn't know this query raises an error and leaves the 0, which then expects
    // robust() to be false. The error is cleared so that it isn't taken for a later call's.
    GLint strategy = 0;
    glGetIntegerv(GL_RESET_NOTIFICATION_STRATEGY, &strategy);
    offscreen::clearGlErrors();
    EXPECT_EQ(m_context->robust(), strategy == GL_LOSE_CONTEXT_ON_RESET);
}

TEST_F(OffscreenTest, SecondContextLeavesTheFirstWorking)
{
    {
        auto second = Context::create(nullptr);
        ASSERT_TRUE(second);
    }
    // The second context is gone by now and may have been the current one, so the first is made
    // current before any other OpenGL call.
    ASSERT_TRUE(m_context->makeCurrent());
    auto surface = BackSurface::create(*m_context, 8, 8, true, nullptr);
    ASSERT_TRUE(surface);
    // Nothing is bound in between, so this checks the framebuffer that create left bound.
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
}

TEST_F(OffscreenTest, SurfaceIsACompleteFramebufferOfItsSize)
{
    Failure failure = Failure::Display;
    // Both sides are odd, so a size rounded up to a multiple of two or four would show below.
    auto surface = BackSurface::create(*m_context, 529, 377, true, &failure);
    ASSERT_TRUE(surface);
    EXPECT_EQ(failure, Failure::None);
    const BackSurface &readOnly = *surface;
    EXPECT_NE(surface->framebuffer(), 0u);
    EXPECT_EQ(surface->width(), 529);
    EXPECT_EQ(surface->height(), 377);
    EXPECT_EQ(surface->pixels(), readOnly.pixels());
    const int depthBits = surface->depthBits();
    // The depth format is left to the driver, so any of the three usual sizes will do.
    EXPECT_TRUE(depthBits == 16 || depthBits == 24 || depthBits == 32) << depthBits;

    glBindFramebuffer(GL_FRAMEBUFFER, surface->framebuffer());
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
    GLint red = 0, alpha = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                          GL_FRAMEBUFFER_ATTACHMENT_RED_SIZE, &red);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                          GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE, &alpha);
    EXPECT_EQ(red, 8);
    EXPECT_EQ(alpha, 8);
}

TEST_F(OffscreenTest, SurfaceReadsBackInTheLayoutTheDriverNames)
{
    auto surface = BackSurface::create(*m_context, 64, 32, true, nullptr);
    ASSERT_TRUE(surface);
    // The preferred read format belongs to the framebuffer bound for reading, so the bind has to
    // come before the queries.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, surface->framebuffer());
    GLint format = 0, type = 0;
    glGetIntegerv(GL_IMPLEMENTATION_COLOR_READ_FORMAT, &format);
    glGetIntegerv(GL_IMPLEMENTATION_COLOR_READ_TYPE, &type);
    EXPECT_EQ(surface->layout(), offscreen::layoutForRead(format, type))
        << std::hex << format << " " << type;

    // Read as the layout says, an orange clear comes back orange.
    glBindFramebuffer(GL_FRAMEBUFFER, surface->framebuffer());
    // 128/255 is exactly the byte 0x80, so the clear stores ff, 80, 00 and alpha ff, which is
    // 0xffff8000 as ARGB, with no rounding to allow for.
    glClearColor(1.0f, 128.0f / 255.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    const offscreen::GlPixelFormat read = offscreen::glPixelFormat(surface->layout());
    glReadPixels(0, 0, 64, 32, read.format, read.type, surface->pixels());
    EXPECT_EQ(offscreen::toArgb(surface->pixels()[100], surface->layout()), 0xffff8000u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Asked for a layout, a surface holds its memory in it and is still read the
// fastest way: for the other layout its colour buffer holds red and blue
// swapped, and an orange drawn so comes back orange.
TEST_F(OffscreenTest, SurfaceInALayoutAskedForIsReadTheFastestWay)
{
    for (const offscreen::PixelLayout layout :
         {offscreen::PixelLayout::Argb32, offscreen::PixelLayout::Rgba8888}) {
        SCOPED_TRACE(layout == offscreen::PixelLayout::Argb32 ? "Argb32" : "Rgba8888");
        auto surface = BackSurface::create(*m_context, 64, 32, true, nullptr, nullptr, layout);
        ASSERT_TRUE(surface);
        EXPECT_EQ(surface->layout(), layout);
        glBindFramebuffer(GL_FRAMEBUFFER, surface->framebuffer());
        const offscreen::PixelLayout fastest = offscreen::fastestReadLayout();
        // If the fastest layout is Argb32, say, the Argb32 surface is not swapped and the Rgba8888
        // one is.
        EXPECT_EQ(surface->redBlueSwapped(), layout != fastest);
        // The read uses the fastest format in both passes; the swap in the colour buffer is what
        // makes the bytes land in the layout asked for.
        const offscreen::GlPixelFormat read =
            offscreen::glReadFormat(layout, surface->redBlueSwapped());
        const offscreen::GlPixelFormat fastestRead = offscreen::glPixelFormat(fastest);
        EXPECT_EQ(read.format, fastestRead.format);
        EXPECT_EQ(read.type, fastestRead.type);

        // A clear writes its colour as given, so for a swapped buffer the test exchanges red and
        // blue itself: orange (1, half, 0) goes in as (0, half, 1).
        const float half = 128.0f / 255.0f;
        if (surface->redBlueSwapped())
            glClearColor(0.0f, half, 1.0f, 1.0f);
        else
            glClearColor(1.0f, half, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glReadPixels(0, 0, 64, 32, read.format, read.type, surface->pixels());
        // Decoded by the surface's layout, not by the format of the read, since the layout is what
        // a user of the memory goes by.
        EXPECT_EQ(offscreen::toArgb(surface->pixels()[100], layout), 0xffff8000u);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

TEST_F(OffscreenTest, SurfaceWithoutDepthHasNone)
{
    auto surface = BackSurface::create(*m_context, 16, 16, false, nullptr);
    ASSERT_TRUE(surface);
    EXPECT_EQ(surface->depthBits(), 0);
}

TEST_F(OffscreenTest, ClearBlackensTheBuffersAndTheMemory)
{
    auto surface = BackSurface::create(*m_context, 32, 16, true, nullptr);
    ASSERT_TRUE(surface);
    std::uint32_t *pixels = surface->pixels();
    // Black means opaque black, so memory that was merely zeroed would fail on its alpha.
    const auto black = [&](std::uint32_t p) {
        return offscreen::toArgb(p, surface->layout()) == 0xff000000u;
    };
    // A new surface's memory must be black already, before any call of clear().
    EXPECT_TRUE(std::all_of(pixels, pixels + 32 * 16, black));

    std::fill(pixels, pixels + 32 * 16, 0xffffffffu);
    glBindFramebuffer(GL_FRAMEBUFFER, surface->framebuffer());
    // The clear colour is still white when clear() runs, so clear() has to set its own and can't
    // lean on the context's state.
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    surface->clear();
    EXPECT_TRUE(std::all_of(pixels, pixels + 32 * 16, black));
    // The 9s are neither 0 nor 255, so a read that writes nothing fails the checks below.
    GLubyte rgba[4] = {9, 9, 9, 9};
    glBindFramebuffer(GL_READ_FRAMEBUFFER, surface->framebuffer());
    glReadPixels(5, 5, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    EXPECT_EQ(rgba[0] + rgba[1] + rgba[2], 0);
    EXPECT_EQ(rgba[3], 255);
}

struct BadSize
{
    const char *name;
    int width, height;
    const char *cause; // how it starts
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second testing::Test
// beside the fixture's.
class BadSurfaceSizeTest : public OffscreenTest, public ::testing::WithParamInterface<BadSize>
{
};

TEST_P(BadSurfaceSizeTest, IsASurfaceFailureThatSaysWhy)
{
    Failure failure = Failure::None;
    std::string cause;
    EXPECT_FALSE(BackSurface::create(*m_context, GetParam().width, GetParam().height, true,
                                     &failure, &cause));
    EXPECT_EQ(failure, Failure::Surface);
    // rfind from position 0 matches only at the start. The whole text can't be compared, because
    // what follows the comma in the Huge row depends on the driver's limit.
    EXPECT_EQ(cause.rfind(GetParam().cause, 0), 0u) << cause;
    // The context goes on working.
    EXPECT_TRUE(BackSurface::create(*m_context, 4, 4, true, nullptr, &cause));
    // The cause still held the refusal's text before the second create, so an empty one shows that
    // success clears it.
    EXPECT_EQ(cause, "") << "a surface made says nothing";
}

// 1 << 30 fits an int but the product of the two sides, 2 to the 60th, does not, so the Huge row
// needs a check of each side and not of their product.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadSurfaceSizeTest,
    ::testing::Values(BadSize{"ZeroWidth", 0, 10, "a 0 x 10 surface has no pixels"},
                      BadSize{"ZeroHeight", 10, 0, "a 10 x 0 surface has no pixels"},
                      BadSize{"Negative", -529, 377, "a -529 x 377 surface has no pixels"},
                      BadSize{"Huge", 1 << 30, 1 << 30,
                              "a 1073741824 x 1073741824 surface exceeds the largest "
                              "renderbuffer, "}),
    CaseName());

TEST_F(OffscreenTest, GlObjectsAreDeletedWhenTheyGoAndMoveOwnership)
{
    GLuint name = 0;
    {
        offscreen::GlBuffer buffer = offscreen::GlBuffer::create();
        // A generated name becomes a buffer object only once it is bound; before that glIsBuffer
        // would say no.
        glBindBuffer(GL_ARRAY_BUFFER, buffer.id());
        name = buffer.id();
        ASSERT_NE(name, 0u);
        EXPECT_EQ(glIsBuffer(name), GL_TRUE);
        offscreen::GlBuffer moved = std::move(buffer);
        // The source must hold 0 after the move, or both objects would delete the same name.
        EXPECT_EQ(buffer.id(), 0u);
        EXPECT_EQ(moved.id(), name);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
    // Deleted when moved went out of scope, which shows that the ownership went along with the
    // name.
    EXPECT_EQ(glIsBuffer(name), GL_FALSE);

    offscreen::GlBuffer kept = offscreen::GlBuffer::create();
    glBindBuffer(GL_ARRAY_BUFFER, kept.id());
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // After release() the object no longer deletes the buffer, so it is still there and the test
    // has to delete it by name.
    const GLuint keptName = kept.release();
    EXPECT_FALSE(kept);
    EXPECT_EQ(glIsBuffer(keptName), GL_TRUE);
    glDeleteBuffers(1, &keptName);
}

} // namespace
