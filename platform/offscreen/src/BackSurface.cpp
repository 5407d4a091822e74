/*
 * Builds a framebuffer object together with a block of ordinary memory of the same size, both tied
 * to one Context. Creation checks the size against the driver's limits, allocates the memory,
 * attaches colour and then optional depth, and settles the pixel layout while the framebuffer is
 * still bound. A surface is handed out only once its framebuffer is complete and clear has been
 * called on it. Clearing and destruction both make the context current first, so the Context must
 * outlive its surfaces.
 */
#include <EGL/egl.h>
#include <algorithm>
#include <array>
#include <new>
#include <offscreen/BackSurface.h>
#include <offscreen/ErrorNames.h>
#include <offscreen/GlError.h>
#include <offscreen/GlObject.h>
#include <offscreen/GlPixelFormat.h>
#include <string>
#include <vector>

namespace offscreen {

struct BackSurface::Impl
{
    // Not owned; the destructor and clear both call through it.
    Context *context = nullptr;
    int width = 0;
    int height = 0;
    int depthBits = 0;
    PixelLayout layout = PixelLayout::Argb32;
    // True when layout is not the one the driver reads fastest, which happens only when the caller
    // of create asked for the other.
    bool redBlueSwapped = false;
    GlRenderbuffer colour;
    GlRenderbuffer depth;
    GlFramebuffer framebuffer;
    // Sized once in create and not resized after, so pointers from pixels() hold for the surface's
    // life.
    std::vector<std::uint32_t> pixels;

    // The members' own destructors run after this body, so a context made current here is still
    // current when they delete their GL names. They run in reverse order of declaration: the
    // framebuffer goes before the renderbuffers attached to it.
    ~Impl()
    {
        // GL names belong to the context: delete them there, or not at all.
        if (context == nullptr || !context->makeCurrent()) {
            framebuffer.release();
            depth.release();
            colour.release();
        }
    }
};

namespace {

std::string sizeText(int width, int height)
{
    return std::to_string(width) + " x " + std::to_string(height);
}

} // namespace

std::unique_ptr<BackSurface> BackSurface::create(Context &context, int width, int height,
                                                 bool wantDepth, Failure *failure,
                                                 std::string *cause,
                                                 std::optional<PixelLayout> memoryLayout)
{
    Failure ignored = Failure::None;
    Failure &result = failure != nullptr ? *failure : ignored;
    result = Failure::None;
    if (cause != nullptr)
        cause->clear();
    // Every failure leaves through here, so the result, the cause and the null return always
    // agree. An impl already made is destroyed on the way out, with whatever GL objects it holds
    // by then.
    auto fail = [&](std::string why) {
        result = Failure::Surface;
        if (cause != nullptr)
            *cause = std::move(why);
        return std::unique_ptr<BackSurface>();
    };
    const std::string size = sizeText(width, height);

    if (!context.makeCurrent())
        return fail("eglMakeCurrent failed: " + eglErrorName(eglGetError()));
    if (width < 1 || height < 1)
        return fail("a " + size + " surface has no pixels");
    // These limits can only be asked for with the context current, hence after makeCurrent. The
    // viewport limit is a pair, width then height, and may differ from the renderbuffer's.
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
    std::array<GLint, 2> maxViewport{};
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, maxViewport.data());
    if (width > maxSize || height > maxSize)
        return fail("a " + size + " surface exceeds the largest renderbuffer, " +
                    sizeText(maxSize, maxSize));
    if (width > maxViewport[0] || height > maxViewport[1])
        return fail("a " + size + " surface exceeds the largest viewport, " +
                    sizeText(maxViewport[0], maxViewport[1]));

    auto impl = std::make_unique<Impl>();
    impl->context = &context;
    impl->width = width;
    impl->height = height;
    try {
        // Widened before multiplying, because the product of two ints can overflow: 50000 x 50000
        // is 2,500,000,000, beyond a 32-bit int. Allocating before any GL object exists means a
        // failure here leaves none to delete.
        impl->pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    } catch (const std::bad_alloc &) {
        return fail("no memory to read " + size + " pixels back into");
    }

    // Errors left by earlier drawing would otherwise be blamed on the calls below.
    clearGlErrors();
    impl->framebuffer = GlFramebuffer::create();
    glBindFramebuffer(GL_FRAMEBUFFER, impl->framebuffer.id());
    impl->colour = GlRenderbuffer::create();
    glBindRenderbuffer(GL_RENDERBUFFER, impl->colour.id());
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                              impl->colour.id());
    if (const GLenum error = glGetError(); error != GL_NO_ERROR)
        return fail("glRenderbufferStorage(GL_RGBA8, " + size + ") failed: " + glErrorName(error));
    if (const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
        status != GL_FRAMEBUFFER_COMPLETE)
        return fail("the framebuffer with an RGBA8 colour buffer is incomplete: " +
                    framebufferStatusName(status));

    if (wantDepth) {
        // 24 bits first: the common fast format; 32 and 16 where it is not.
        for (GLenum format : {GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT32, GL_DEPTH_COMPONENT16}) {
            // Lives for one pass of the loop unless moved into impl, so a format that was refused
            // does not keep its renderbuffer.
            GlRenderbuffer depth = GlRenderbuffer::create();
            glBindRenderbuffer(GL_RENDERBUFFER, depth.id());
            glRenderbufferStorage(GL_RENDERBUFFER, format, width, height);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                      depth.id());
            if (glGetError() == GL_NO_ERROR &&
                glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
                // The driver may allot another depth than the format names, so the real size is
                // asked for.
                GLint bits = 0;
                glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_DEPTH_SIZE, &bits);
                impl->depthBits = bits;
                impl->depth = std::move(depth);
                break;
            }
            // Detached before the next try. After the last one this leaves the framebuffer with
            // colour alone, which is what the check below then judges.
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
        }
        if (const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
            status != GL_FRAMEBUFFER_COMPLETE)
            return fail("the framebuffer is incomplete once no depth buffer fits: " +
                        framebufferStatusName(status));
    }
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    // Asked of the complete framebuffer: the answer depends on its colour buffer.
    const PixelLayout fastest = fastestReadLayout();
    impl->layout = memoryLayout.value_or(fastest);
    // With no layout requested this is false. If the driver's fastest is Argb32 and the caller
    // asked for Rgba8888, it is true.
    impl->redBlueSwapped = impl->layout != fastest;
    clearGlErrors();

    auto surface = std::make_unique<BackSurface>(Made{}, std::move(impl));
    surface->clear();
    return surface;
}

BackSurface::BackSurface(Made, std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}

BackSurface::~BackSurface() = default;

GLuint BackSurface::framebuffer() const
{
    return m_impl->framebuffer.id();
}

int BackSurface::width() const
{
    return m_impl->width;
}

int BackSurface::height() const
{
    return m_impl->height;
}

int BackSurface::depthBits() const
{
    return m_impl->depthBits;
}

PixelLayout BackSurface::layout() const
{
    return m_impl->layout;
}

bool BackSurface::redBlueSwapped() const
{
    return m_impl->redBlueSwapped;
}

void BackSurface::clear()
{
    // Opaque black, not zero, since every pixel must have full alpha. The word is 0xff000000 in
    // either layout on a little-endian machine, but 0x000000ff for Rgba8888 on a big-endian one.
    // The memory is filled even when the context cannot be made current.
    std::fill(m_impl->pixels.begin(), m_impl->pixels.end(), fromArgb(0xff000000u, m_impl->layout));
    if (!m_impl->context->makeCurrent())
        return;
    glBindFramebuffer(GL_FRAMEBUFFER, m_impl->framebuffer.id());
    glViewport(0, 0, m_impl->width, m_impl->height);
    // glClear obeys the scissor and the write masks, so state left by a renderer could keep part
    // of the surface from being cleared. None of this state is put back afterwards, and the
    // framebuffer stays bound.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | (m_impl->depthBits > 0 ? GL_DEPTH_BUFFER_BIT : 0));
}

const std::uint32_t *BackSurface::pixels() const
{
    return m_impl->pixels.data();
}

std::uint32_t *BackSurface::pixels()
{
    return m_impl->pixels.data();
}

} // namespace offscreen
