#include "EglHandle.h"

#include <EGL/eglext.h>
#include <GL/gl.h>
#include <GL/glext.h>
#include <array>
#include <cstring>
#include <offscreen/GlError.h>
#include <offscreen/Offscreen.h>
#include <string_view>

namespace offscreen {

namespace {

bool hasExtension(const char *list, std::string_view name)
{
    if (list == nullptr)
        return false;
    std::string_view all(list);
    for (std::size_t pos = 0; pos < all.size();) {
        std::size_t end = all.find(' ', pos);
        if (end == std::string_view::npos)
            end = all.size();
        if (all.substr(pos, end - pos) == name)
            return true;
        pos = end + 1;
    }
    return false;
}

bool initialise(EGLDisplay display, EGLint *major, EGLint *minor)
{
    return display != EGL_NO_DISPLAY && eglInitialize(display, major, minor) == EGL_TRUE;
}

struct OpenedDisplay
{
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLint major = 0;
    EGLint minor = 0;
};

// Surfaceless first (no window system needed), then the first EGL device,
// then whatever the default display is (X11 when DISPLAY is set).
OpenedDisplay openDisplay()
{
    OpenedDisplay opened;
    const char *client = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);

    if (hasExtension(client, "EGL_MESA_platform_surfaceless")) {
        EGLDisplay display =
            eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (initialise(display, &opened.major, &opened.minor)) {
            opened.display = display;
            return opened;
        }
    }

    if (hasExtension(client, "EGL_EXT_platform_device") &&
        hasExtension(client, "EGL_EXT_device_enumeration")) {
        // An extension entry point, not part of libEGL's static exports.
        auto queryDevices =
            reinterpret_cast<PFNEGLQUERYDEVICESEXTPROC>(eglGetProcAddress("eglQueryDevicesEXT"));
        std::array<EGLDeviceEXT, 8> devices{};
        EGLint count = 0;
        if (queryDevices != nullptr &&
            queryDevices(static_cast<EGLint>(devices.size()), devices.data(), &count) &&
            count > 0) {
            EGLDisplay display =
                eglGetPlatformDisplay(EGL_PLATFORM_DEVICE_EXT, devices[0], nullptr);
            if (initialise(display, &opened.major, &opened.minor)) {
                opened.display = display;
                return opened;
            }
        }
    }

    EGLDisplay display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (initialise(display, &opened.major, &opened.minor))
        opened.display = display;
    return opened;
}

EGLContext createGlContext(EGLDisplay display, EGLConfig config, bool robust)
{
    std::array<EGLint, 16> attributes{};
    std::size_t n = 0;
    auto add = [&](EGLint key, EGLint value) {
        attributes[n++] = key;
        attributes[n++] = value;
    };
    add(EGL_CONTEXT_MAJOR_VERSION, 3);
    add(EGL_CONTEXT_MINOR_VERSION, 3);
    add(EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT);
    if (robust) {
        add(EGL_CONTEXT_OPENGL_ROBUST_ACCESS_EXT, EGL_TRUE);
        add(EGL_CONTEXT_OPENGL_RESET_NOTIFICATION_STRATEGY_EXT, EGL_LOSE_CONTEXT_ON_RESET_EXT);
    }
    attributes[n] = EGL_NONE;
    return eglCreateContext(display, config, EGL_NO_CONTEXT, attributes.data());
}

} // namespace

struct Context::Impl
{
    // The display stays initialised when the context goes: EGL hands every
    // caller in the process the same display, and terminating it would destroy
    // the objects of any other Context on it.
    EGLDisplay display = EGL_NO_DISPLAY;
    EglSurface surface; // a 1 x 1 pbuffer, or none when surfaceless
    EglContext context;
    bool robust = false;
    bool reset = false;
    std::string renderer;

    ~Impl()
    {
        if (context && eglGetCurrentContext() == context.get())
            eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        surface.reset();
        context.reset();
    }
};

std::unique_ptr<Context> Context::create(Failure *failure)
{
    Failure ignored = Failure::None;
    Failure &result = failure != nullptr ? *failure : ignored;
    result = Failure::None;
    auto fail = [&](Failure step) {
        result = step;
        return std::unique_ptr<Context>();
    };

    auto impl = std::make_unique<Impl>();
    OpenedDisplay opened = openDisplay();
    if (opened.display == EGL_NO_DISPLAY)
        return fail(Failure::Display);
    impl->display = opened.display;
    if (opened.major < 1 || (opened.major == 1 && opened.minor < 4))
        return fail(Failure::Version);
    if (eglBindAPI(EGL_OPENGL_API) != EGL_TRUE)
        return fail(Failure::Version);

    const char *extensions = eglQueryString(impl->display, EGL_EXTENSIONS);
    const bool surfaceless = hasExtension(extensions, "EGL_KHR_surfaceless_context");
    const EGLint configAttributes[] = {
        EGL_RED_SIZE,
        8,
        EGL_GREEN_SIZE,
        8,
        EGL_BLUE_SIZE,
        8,
        EGL_ALPHA_SIZE,
        8,
        EGL_RENDERABLE_TYPE,
        EGL_OPENGL_BIT,
        EGL_SURFACE_TYPE,
        surfaceless ? 0 : EGL_PBUFFER_BIT,
        EGL_NONE,
    };
    EGLConfig config = nullptr;
    EGLint configCount = 0;
    if (eglChooseConfig(impl->display, configAttributes, &config, 1, &configCount) != EGL_TRUE ||
        configCount < 1)
        return fail(Failure::Config);

    const bool robustOffered = hasExtension(extensions, "EGL_EXT_create_context_robustness");
    EGLContext context = EGL_NO_CONTEXT;
    if (robustOffered)
        context = createGlContext(impl->display, config, true);
    if (context == EGL_NO_CONTEXT)
        context = createGlContext(impl->display, config, false);
    if (context == EGL_NO_CONTEXT) {
        const EGLint error = eglGetError();
        return fail(error == EGL_BAD_MATCH || error == EGL_BAD_ATTRIBUTE ? Failure::Version
                                                                         : Failure::Context);
    }
    impl->context = EglContext(impl->display, context);

    if (!surfaceless) {
        const EGLint pbufferAttributes[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
        EGLSurface pbuffer = eglCreatePbufferSurface(impl->display, config, pbufferAttributes);
        if (pbuffer == EGL_NO_SURFACE)
            return fail(Failure::Context);
        impl->surface = EglSurface(impl->display, pbuffer);
    }
    if (eglMakeCurrent(impl->display, impl->surface.get(), impl->surface.get(),
                       impl->context.get()) != EGL_TRUE)
        return fail(Failure::Context);

    GLint major = 0;
    GLint minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    if (major < 3 || (major == 3 && minor < 3))
        return fail(Failure::Version);

    // The context is robust only if the driver took the reset strategy.
    GLint strategy = GL_NO_RESET_NOTIFICATION;
    glGetIntegerv(GL_RESET_NOTIFICATION_STRATEGY, &strategy);
    clearGlErrors();
    impl->robust = strategy == GL_LOSE_CONTEXT_ON_RESET;

    const auto *renderer = reinterpret_cast<const char *>(glGetString(GL_RENDERER));
    impl->renderer = renderer != nullptr ? renderer : "";
    return std::unique_ptr<Context>(new Context(std::move(impl)));
}

Context::Context(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}

Context::~Context() = default;

bool Context::makeCurrent()
{
    if (eglGetCurrentContext() == m_impl->context.get())
        return true;
    return eglMakeCurrent(m_impl->display, m_impl->surface.get(), m_impl->surface.get(),
                          m_impl->context.get()) == EGL_TRUE;
}

bool Context::wasReset()
{
    if (!m_impl->robust || m_impl->reset)
        return m_impl->reset;
    if (!makeCurrent())
        return false;
    m_impl->reset = glGetGraphicsResetStatus() != GL_NO_ERROR;
    return m_impl->reset;
}

bool Context::robust() const
{
    return m_impl->robust;
}

std::string Context::renderer() const
{
    return m_impl->renderer;
}

} // namespace offscreen
