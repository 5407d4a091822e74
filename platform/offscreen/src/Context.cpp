/*
 * Builds an off-screen OpenGL 3.3 core context through EGL and keeps it bound to its display and,
 * where the driver needs one, a tiny pbuffer. Creation runs in a fixed order: display, EGL
 * version, API, configuration, context, surface, make current, then a check of the GL version
 * obtained. A step that fails names its kind of failure and its cause, and the half-built state is
 * released on the way out. On success the new context is left current on the calling thread; a
 * driver reset, once seen, is remembered.
 */
#include "EglHandle.h"
#include "OfferedVersion.h"

#include <EGL/eglext.h>
#include <array>
#include <cstring>
#include <offscreen/Context.h>
#include <offscreen/ErrorNames.h>
#include <offscreen/Gl.h>
#include <offscreen/GlError.h>
#include <string>
#include <string_view>
#include <vector>

namespace offscreen {

namespace {

// Compares whole names between spaces, because a plain substring search would find
// "EGL_EXT_platform" inside "EGL_EXT_platform_device". With no list the answer is false.
bool hasExtension(const char *list, std::string_view name)
{
    if (list == nullptr)
        return false;
    std::string_view all(list);
    // In "A BB" the parts are [0, 1) and [2, 4); the last has no space after it, so end becomes
    // the size and pos = 5 ends the loop.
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

// "call failed: EGL_ERROR_NAME", for the EGL call that has just failed.
std::string eglFailure(const std::string &call)
{
    // eglGetError gives the status of the latest EGL call on this thread and clears it, so this
    // has to run before another EGL call.
    return call + " failed: " + eglErrorName(eglGetError());
}

// The outcome of the search for a display. While display is EGL_NO_DISPLAY no way has worked, and
// failures tells why; major and minor count only once display is set.
struct OpenedDisplay
{
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLint major = 0;
    EGLint minor = 0;
    // Each way tried that failed, and why: "surfaceless: eglInitialize failed: ...".
    std::vector<std::string> failures;

    // Takes display when it initialises; otherwise notes why not, under the way's name.
    bool take(const char *way, EGLDisplay candidate, const char *getCall)
    {
        // The candidate was fetched just before this call, so the pending EGL error is still that
        // of getCall.
        if (candidate == EGL_NO_DISPLAY) {
            failures.push_back(way + std::string(": ") + eglFailure(getCall));
            return false;
        }
        if (eglInitialize(candidate, &major, &minor) != EGL_TRUE) {
            failures.push_back(way + std::string(": ") + eglFailure("eglInitialize"));
            return false;
        }
        display = candidate;
        return true;
    }
};

// Surfaceless first (no window system needed), then the first EGL device,
// then whatever the default display is (X11 when DISPLAY is set).
OpenedDisplay openDisplay()
{
    OpenedDisplay opened;
    const char *client = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);

    // A null client list, from an EGL without client extensions, makes these tests false and
    // leaves the default display as the one way to try.
    if (hasExtension(client, "EGL_MESA_platform_surfaceless") &&
        opened.take(
            "surfaceless",
            eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr),
            "eglGetPlatformDisplay"))
        return opened;

    if (hasExtension(client, "EGL_EXT_platform_device") &&
        hasExtension(client, "EGL_EXT_device_enumeration")) {
        // An extension entry point, not part of libEGL's static exports.
        auto queryDevices =
            reinterpret_cast<PFNEGLQUERYDEVICESEXTPROC>(eglGetProcAddress("eglQueryDevicesEXT"));
        // Room for eight devices, though just the first is tried; count says how many entries were
        // filled.
        std::array<EGLDeviceEXT, 8> devices{};
        EGLint count = 0;
        if (queryDevices == nullptr ||
            !queryDevices(static_cast<EGLint>(devices.size()), devices.data(), &count))
            opened.failures.push_back("device: " + eglFailure("eglQueryDevicesEXT"));
        else if (count < 1)
            opened.failures.push_back("device: eglQueryDevicesEXT found no device");
        else if (opened.take("device",
                             eglGetPlatformDisplay(EGL_PLATFORM_DEVICE_EXT, devices[0], nullptr),
                             "eglGetPlatformDisplay"))
            return opened;
    }

    // The last way, so its result needs no test here: if it fails too, display stays
    // EGL_NO_DISPLAY and the caller reports the collected failures.
    opened.take("default display", eglGetDisplay(EGL_DEFAULT_DISPLAY), "eglGetDisplay");
    return opened;
}

std::string joined(const std::vector<std::string> &parts)
{
    std::string all;
    for (const std::string &part : parts)
        all += (all.empty() ? "" : "; ") + part;
    return all;
}

std::string versionText(int major, int minor)
{
    return std::to_string(major) + "." + std::to_string(minor);
}

// Returns EGL_NO_CONTEXT when the driver refuses, with the EGL error still pending for the caller
// to read.
EGLContext createGlContext(EGLDisplay display, EGLConfig config, bool robust)
{
    // The longest list is five pairs and the closing EGL_NONE, 11 of the 16 entries; a new pair
    // must leave room for that terminator.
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

// The OpenGL version of a context made with these attributes (as "3.1"), through a context
// of its own made for the question; empty when it cannot be made. The thread's current
// context is left as it was.
std::string glVersionOf(EGLDisplay display, EGLConfig config, bool surfaceless,
                        const EGLint *attributes)
{
    // Noted before the probe replaces them, since binding it changes the thread's current context
    // and surfaces.
    const EGLDisplay previousDisplay = eglGetCurrentDisplay();
    const EGLContext previousContext = eglGetCurrentContext();
    const EGLSurface previousDraw = eglGetCurrentSurface(EGL_DRAW);
    const EGLSurface previousRead = eglGetCurrentSurface(EGL_READ);
    EglContext probe(display, eglCreateContext(display, config, EGL_NO_CONTEXT, attributes));
    EglSurface pbuffer;
    if (!surfaceless) {
        const EGLint size[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
        pbuffer = EglSurface(display, eglCreatePbufferSurface(display, config, size));
    }
    std::string offered;
    if (probe && (surfaceless || pbuffer) &&
        eglMakeCurrent(display, pbuffer.get(), pbuffer.get(), probe.get()) == EGL_TRUE) {
        // "3.1 Mesa 22.3.6": the version is what comes before the first space.
        if (const auto *version = reinterpret_cast<const char *>(glGetString(GL_VERSION))) {
            offered = version;
            offered = offered.substr(0, offered.find(' '));
        }
        // Unbound before the resets below, because EGL puts off destroying a context or surface
        // for as long as it is current.
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }
    probe.reset();
    pbuffer.reset();
    // With no earlier context there is nothing to bind again, and the thread is left without one.
    if (previousContext != EGL_NO_CONTEXT)
        eglMakeCurrent(previousDisplay, previousDraw, previousRead, previousContext);
    return offered;
}

// What a driver that refused an OpenGL 3.3 core context offers instead (OfferedVersion.h).
std::string offeredGlText(EGLDisplay display, EGLConfig config, bool surfaceless)
{
    const EGLint none[] = {EGL_NONE};
    // The core profile starts at 3.2.
    const EGLint core32[] = {EGL_CONTEXT_MAJOR_VERSION,
                             3,
                             EGL_CONTEXT_MINOR_VERSION,
                             2,
                             EGL_CONTEXT_OPENGL_PROFILE_MASK,
                             EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                             EGL_NONE};
    // The core question goes in as a function, so the second probe context is made only if the
    // first answer calls for it.
    return offeredVersionText(glVersionOf(display, config, surfaceless, none),
                              [&] { return glVersionOf(display, config, surfaceless, core32); });
}

} // namespace

struct Context::Impl
{
    // The display stays initialised when the context goes: EGL hands every
    // caller in the process the same display, and terminating it would destroy
    // the objects of any other Context on it.
    EGLDisplay display = EGL_NO_DISPLAY;
    // Declared beside the context because makeCurrent binds both together; an empty handle is what
    // a surfaceless context binds.
    EglSurface surface; // a 1 x 1 pbuffer, or none when surfaceless
    EglContext context;
    bool robust = false;
    // Stays true once set; wasReset then answers from it without asking the driver again.
    bool reset = false;
    std::string renderer;

    // Releases the context first if it is current on this thread, so that the two resets destroy
    // it and its surface at once; another context that is current is left alone.
    ~Impl()
    {
        if (context && eglGetCurrentContext() == context.get())
            eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        surface.reset();
        context.reset();
    }
};

std::unique_ptr<Context> Context::create(Failure *failure, std::string *cause)
{
    // Stands in for a null failure pointer, so the steps below can write their result without
    // testing for it.
    Failure ignored = Failure::None;
    Failure &result = failure != nullptr ? *failure : ignored;
    result = Failure::None;
    if (cause != nullptr)
        cause->clear();
    // Its text argument is built before the call, and impl is destroyed after it, so the
    // clean-up's own EGL calls cannot replace the error being reported.
    auto fail = [&](Failure step, std::string why) {
        result = step;
        if (cause != nullptr)
            *cause = std::move(why);
        return std::unique_ptr<Context>();
    };

    auto impl = std::make_unique<Impl>();
    OpenedDisplay opened = openDisplay();
    if (opened.display == EGL_NO_DISPLAY)
        return fail(Failure::Display, joined(opened.failures));
    impl->display = opened.display;
    // 1.3 is refused, 1.4 and 1.5 pass. Desktop OpenGL can be asked of EGL from 1.4 on.
    if (opened.major < 1 || (opened.major == 1 && opened.minor < 4))
        return fail(Failure::Version,
                    "EGL " + versionText(opened.major, opened.minor) + " offered, 1.4 needed");
    // The bound API is state of the calling thread and decides what eglCreateContext makes;
    // without this it would be OpenGL ES.
    if (eglBindAPI(EGL_OPENGL_API) != EGL_TRUE)
        return fail(Failure::Version, eglFailure("eglBindAPI(EGL_OPENGL_API)"));

    const char *extensions = eglQueryString(impl->display, EGL_EXTENSIONS);
    const bool surfaceless = hasExtension(extensions, "EGL_KHR_surfaceless_context");
    // The surface type is given even when none is needed: left out, it defaults to EGL_WINDOW_BIT
    // and would rule out configurations without windows, while 0 asks for nothing.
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
    if (eglChooseConfig(impl->display, configAttributes, &config, 1, &configCount) != EGL_TRUE)
        return fail(Failure::Config, eglFailure("eglChooseConfig"));
    // eglChooseConfig succeeds even when nothing matches, so the count needs a test of its own.
    if (configCount < 1)
        return fail(Failure::Config,
                    std::string("eglChooseConfig found no RGBA8 configuration that renders "
                                "OpenGL") +
                        (surfaceless ? "" : " into a pbuffer"));

    const bool robustOffered = hasExtension(extensions, "EGL_EXT_create_context_robustness");
    EGLContext context = EGL_NO_CONTEXT;
    if (robustOffered)
        context = createGlContext(impl->display, config, true);
    // A driver may offer the extension and still refuse these attributes; a context without reset
    // notification is then taken instead.
    if (context == EGL_NO_CONTEXT)
        context = createGlContext(impl->display, config, false);
    if (context == EGL_NO_CONTEXT) {
        // Kept in a variable because reading the error clears it, and both the text and the choice
        // of failure below need it.
        const EGLint error = eglGetError();
        std::string why = "eglCreateContext(OpenGL 3.3 core) failed: " + eglErrorName(error);
        // Other errors, such as EGL_BAD_ALLOC, say nothing about versions, so they count as a
        // context failure and no probe is made.
        if (error != EGL_BAD_MATCH && error != EGL_BAD_ATTRIBUTE)
            return fail(Failure::Context, why);
        // Refused as a version this driver lacks: say which it has.
        const std::string offered = offeredGlText(impl->display, config, surfaceless);
        if (!offered.empty())
            why += "; " + offered;
        return fail(Failure::Version, why);
    }
    // Owned by impl from here on, so later failures destroy the context through its destructor.
    impl->context = EglContext(impl->display, context);

    if (!surfaceless) {
        const EGLint pbufferAttributes[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
        EGLSurface pbuffer = eglCreatePbufferSurface(impl->display, config, pbufferAttributes);
        if (pbuffer == EGL_NO_SURFACE)
            return fail(Failure::Context, eglFailure("eglCreatePbufferSurface"));
        impl->surface = EglSurface(impl->display, pbuffer);
    }
    if (eglMakeCurrent(impl->display, impl->surface.get(), impl->surface.get(),
                       impl->context.get()) != EGL_TRUE)
        return fail(Failure::Context, eglFailure("eglMakeCurrent"));

    GLint major = 0;
    GLint minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    // Checks the context actually made: 3.2 is refused, while 3.3 and 4.6 pass. The query needs
    // the context current, hence its place after eglMakeCurrent.
    if (major < 3 || (major == 3 && minor < 3))
        return fail(Failure::Version,
                    "OpenGL " + versionText(major, minor) + " offered, 3.3 core needed");

    // The context is robust only if the driver took the reset strategy.
    GLint strategy = GL_NO_RESET_NOTIFICATION;
    // A driver that does not know this query leaves strategy at its preset value and raises a GL
    // error, which clearGlErrors then removes so that it is not blamed on a later call.
    glGetIntegerv(GL_RESET_NOTIFICATION_STRATEGY, &strategy);
    clearGlErrors();
    impl->robust = strategy == GL_LOSE_CONTEXT_ON_RESET;

    // Copied now, while the context is current, so that renderer() can answer later without
    // binding it.
    const auto *renderer = reinterpret_cast<const char *>(glGetString(GL_RENDERER));
    impl->renderer = renderer != nullptr ? renderer : "";
    return std::make_unique<Context>(Made{}, std::move(impl));
}

Context::Context(Made, std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}

Context::~Context() = default;

// Leaves the binding untouched when this context is already current on the thread.
bool Context::makeCurrent()
{
    if (eglGetCurrentContext() == m_impl->context.get())
        return true;
    return eglMakeCurrent(m_impl->display, m_impl->surface.get(), m_impl->surface.get(),
                          m_impl->context.get()) == EGL_TRUE;
}

// Unbinds this context alone; if another is current, nothing happens.
void Context::doneCurrent()
{
    if (eglGetCurrentContext() == m_impl->context.get())
        eglMakeCurrent(m_impl->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

// Makes the context current as a side effect when it has to ask the driver. Without robustness the
// answer is false and GL is not asked.
bool Context::wasReset()
{
    if (!m_impl->robust || m_impl->reset)
        return m_impl->reset;
    if (!makeCurrent())
        return false;
    // Stored because the driver may report GL_NO_ERROR again once the reset is over, while the
    // context remains lost.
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
