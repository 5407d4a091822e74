#include "EglDisplayDriver.h"

#include <optional>
#include <retained/RefPtr.h>
#include <session/DrawingContext.h>
#include <session/DrawingSurface.h>
#include <session/PreparedDisplayDriver.h>
#include <session/RetainedLibrary.h>
#include <system_error>
#include <utility>

namespace display {

namespace {

bool sameSurface(const D3DRMSURFACE &a, const D3DRMSURFACE &b)
{
    return a.framebuffer == b.framebuffer && a.width == b.width && a.height == b.height &&
           a.depthBits == b.depthBits && a.pixels == b.pixels && a.layout == b.layout &&
           a.redBlueSwapped == b.redBlueSwapped;
}

} // namespace

// What the thread made, step by step: a step that was not reached (the one
// before failed, or the thread was asked to stop) has no outcome, and is made
// by the inner driver when the set-up asks for it. Written by the thread until
// it ends, read by the set-up only after it has.
struct PreparedDisplayDriver::Made
{
    int width = 0;
    int height = 0;
    bool wantDepth = false;
    std::optional<StepResult<std::unique_ptr<RetainedLibrary>>> library;
    std::optional<StepResult<std::unique_ptr<DrawingContext>>> context;
    std::optional<StepResult<std::unique_ptr<DrawingSurface>>> surface;
    D3DRMSURFACE surfaceDescription{}; // of the surface made, to know it again
    std::optional<StepResult<RefPtr<IDirect3DRM>>> root;
    std::optional<StepResult<RefPtr<IDirect3DRMDevice2>>> device;

    void makeAhead(DisplayDriver &inner, const std::stop_token &stop);
};

namespace {

// The object a step made ahead; null when it failed or made nothing.
template <typename Pointer> auto *madeAhead(std::optional<StepResult<Pointer>> &step)
{
    return step && *step ? (**step).get() : nullptr;
}

} // namespace

void PreparedDisplayDriver::Made::makeAhead(DisplayDriver &inner, const std::stop_token &stop)
{
    library = inner.loadRetainedMode();
    RetainedLibrary *loaded = madeAhead(library);
    if (loaded == nullptr || stop.stop_requested())
        return;

    context = inner.createContext();
    DrawingContext *drawing = madeAhead(context);
    // Not current: the set-up says so when it tries it on its own thread.
    if (drawing == nullptr || !drawing->makeCurrent())
        return;
    // Whatever happens below, the context is let go before the thread ends.
    struct LetGo
    {
        DrawingContext &context;
        ~LetGo() { context.doneCurrent(); }
    } letGo{*drawing};
    if (stop.stop_requested())
        return;

    surface = inner.createBackSurface(*drawing, width, height, wantDepth);
    DrawingSurface *back = madeAhead(surface);
    if (back == nullptr || stop.stop_requested())
        return;
    surfaceDescription = back->description();

    root = inner.createRoot(*loaded);
    IDirect3DRM *rooted = madeAhead(root);
    if (rooted == nullptr || stop.stop_requested())
        return;

    // The device compiles and warms up its shaders now, in this context.
    device = inner.createDevice(*rooted, surfaceDescription);
}

// The context as the set-up holds it: the one made ahead, which, when it goes,
// takes first whatever was made on it and not taken.
class PreparedDisplayDriver::HandedContext final : public DrawingContext
{
public:
    HandedContext(std::unique_ptr<DrawingContext> made, PreparedDisplayDriver &driver)
        : m_made(std::move(made)), m_driver(driver)
    {
    }
    ~HandedContext() override
    {
        m_made->makeCurrent();
        m_driver.dropLeftovers();
        m_driver.m_handed = nullptr;
    }
    bool makeCurrent() override { return m_made->makeCurrent(); }
    void doneCurrent() override { m_made->doneCurrent(); }
    bool wasReset() override { return m_made->wasReset(); }
    DrawingContext &made() { return *m_made; }

private:
    std::unique_ptr<DrawingContext> m_made;
    PreparedDisplayDriver &m_driver;
};

PreparedDisplayDriver::PreparedDisplayDriver(std::unique_ptr<DisplayDriver> inner, int width,
                                             int height, bool wantDepth)
    : m_inner(std::move(inner)), m_libraryFileName(m_inner->libraryFileName()),
      m_made(std::make_unique<Made>())
{
    m_made->width = width;
    m_made->height = height;
    m_made->wantDepth = wantDepth;
    m_inner->fitToPicture(width, height);
}

std::unique_ptr<PreparedDisplayDriver> PreparedDisplayDriver::forPlatform(int width, int height,
                                                                          bool wantDepth)
{
    return std::make_unique<PreparedDisplayDriver>(std::make_unique<EglDisplayDriver>(), width,
                                                   height, wantDepth);
}

void PreparedDisplayDriver::start(const ThreadStart &startThread)
{
    if (m_started || !m_made)
        return;
    m_started = true;
    auto work = [made = m_made.get(), driver = m_inner.get()](std::stop_token stop) {
        try {
            made->makeAhead(*driver, stop);
        } catch (...) {
            // The steps not reached are made by the set-up, which reports what they throw.
        }
    };
    try {
        m_thread = startThread ? startThread(work) : std::jthread(work);
    } catch (const std::system_error &) {
        // No thread to be had (the limits on threads or memory are reached): the set-up
        // makes every object itself, on its own thread, as without this driver.
    }
}

PreparedDisplayDriver::~PreparedDisplayDriver()
{
    m_thread.request_stop();
    waitForThread();
    dropLeftovers();
}

void PreparedDisplayDriver::waitForThread()
{
    if (m_thread.joinable())
        m_thread.join();
}

void PreparedDisplayDriver::dropLeftovers()
{
    if (!m_made)
        return;
    Made &made = *m_made;
    // GL objects go in their own context: current here while the set-up holds it,
    // made current here when it was never handed out.
    if (DrawingContext *context = madeAhead(made.context); context && (made.device || made.surface))
        context->makeCurrent();
    made.device.reset();
    made.root.reset();
    made.surface.reset();
    made.context.reset();
    // Last: the library's code must outlive every object it made.
    made.library.reset();
    m_made.reset();
}

void PreparedDisplayDriver::fitToPicture(int, int) {}

StepResult<std::unique_ptr<RetainedLibrary>> PreparedDisplayDriver::loadRetainedMode()
{
    waitForThread();
    if (!m_made || !m_made->library)
        return m_inner->loadRetainedMode();
    auto outcome = std::move(*m_made->library);
    m_made->library.reset();
    if (!outcome.madeObject()) {
        dropLeftovers();
        return outcome;
    }
    m_library = outcome->get();
    return outcome;
}

StepResult<std::unique_ptr<DrawingContext>> PreparedDisplayDriver::createContext()
{
    waitForThread();
    if (!m_made || !m_made->context)
        return m_inner->createContext();
    auto outcome = std::move(*m_made->context);
    m_made->context.reset();
    if (!outcome.madeObject()) {
        dropLeftovers();
        return outcome;
    }
    auto handed = std::make_unique<HandedContext>(std::move(*outcome), *this);
    m_handed = handed.get();
    return std::unique_ptr<DrawingContext>(std::move(handed));
}

StepResult<Done> PreparedDisplayDriver::openPrimarySurface(QWindow *window)
{
    waitForThread();
    auto opened = m_inner->openPrimarySurface(window);
    if (!opened)
        dropLeftovers();
    return opened;
}

StepResult<std::unique_ptr<DrawingSurface>>
PreparedDisplayDriver::createBackSurface(DrawingContext &context, int width, int height,
                                         bool wantDepth)
{
    waitForThread();
    const bool handedContext = &context == m_handed;
    DrawingContext &inner = handedContext ? m_handed->made() : context;
    if (handedContext && m_made && m_made->surface && width == m_made->width &&
        height == m_made->height && wantDepth == m_made->wantDepth) {
        auto outcome = std::move(*m_made->surface);
        m_made->surface.reset();
        if (!outcome.madeObject())
            dropLeftovers();
        return outcome;
    }
    // Another size: the surface made ahead stays until the device has moved off it.
    auto surface = m_inner->createBackSurface(inner, width, height, wantDepth);
    if (!surface.madeObject())
        dropLeftovers();
    return surface;
}

StepResult<RefPtr<IDirect3DRM>> PreparedDisplayDriver::createRoot(RetainedLibrary &library)
{
    waitForThread();
    if (!m_made || !m_made->root || &library != m_library)
        return m_inner->createRoot(library);
    auto outcome = std::move(*m_made->root);
    m_made->root.reset();
    if (!outcome.madeObject()) {
        dropLeftovers();
        return outcome;
    }
    m_root = outcome->get();
    return outcome;
}

StepResult<RefPtr<IDirect3DRMDevice2>>
PreparedDisplayDriver::createDevice(IDirect3DRM &root, const D3DRMSURFACE &surface)
{
    waitForThread();
    if (!m_made || !m_made->device || &root != m_root) {
        dropLeftovers();
        return m_inner->createDevice(root, surface);
    }
    auto outcome = std::move(*m_made->device);
    m_made->device.reset();
    const bool sameAsAhead = sameSurface(surface, m_made->surfaceDescription);
    if (sameAsAhead) {
        dropLeftovers();
        return outcome;
    }
    // Moved onto the surface of the size the view has: its shaders stay compiled.
    if (outcome.madeObject() && (*outcome)->RestoreSurface(&surface) == D3DRM_OK) {
        dropLeftovers();
        return outcome;
    }
    // The device made ahead cannot move (or was never made): one of its own on the surface.
    outcome = RefPtr<IDirect3DRMDevice2>();
    dropLeftovers();
    return m_inner->createDevice(root, surface);
}

std::unique_ptr<vblank::VBlankClock> PreparedDisplayDriver::createVBlankClock(QWindow *window)
{
    waitForThread();
    return m_inner->createVBlankClock(window);
}

} // namespace display
