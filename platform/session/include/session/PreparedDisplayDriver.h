#pragma once

#include <functional>
#include <memory>
#include <session/DisplayDriver.h>
#include <string>
#include <thread>

namespace display {

// A driver whose steps that need no window are made ahead, on a thread of its
// own, while the program builds and shows its window: loading the library,
// making the context, a back surface of the size the view is expected to have,
// and the retained-mode root and device on it (the device compiles and warms
// up its shaders as it is made). The view's set-up still runs when and where it
// always did, in its own order and with its own events; each of these steps
// then finds its object made, or its failure with the cause it gave. What does
// not fit (a surface of another size: the view's screen has another scale) is
// made then, the device moved onto it. Every other step, and every step once
// these are taken, is the inner driver's.
//
// The context it hands out must go before it does (the display session's order).
//
// Threads: the thread runs only the inner driver's steps above, in their order,
// stops at the first that fails, and leaves the context current nowhere before
// it ends. The first step the set-up asks for waits for it to end, so each
// object is handed over once the thread has let go of it. The thread touches
// no window and no widget, and raises nothing.
class PreparedDisplayDriver final : public DisplayDriver
{
public:
    // Tells inner the picture's size (fitToPicture), which may change the
    // process's environment: made before other threads run.
    PreparedDisplayDriver(std::unique_ptr<DisplayDriver> inner, int width, int height,
                          bool wantDepth);
    // Over the real platform's driver, as a view makes by default.
    static std::unique_ptr<PreparedDisplayDriver> forPlatform(int width, int height,
                                                              bool wantDepth);
    // Starts a thread running work, as std::jthread's constructor does, which
    // throws std::system_error when the system refuses one.
    using ThreadStart = std::function<std::jthread(std::function<void(std::stop_token)> work)>;
    // Starts the thread, through startThread (std::jthread's by default);
    // nothing after the first call. Until then, if never, or when no thread can
    // be had, every step is the inner driver's, made when asked: nothing waits
    // for a thread that never started.
    void start(const ThreadStart &startThread = nullptr);
    // Asks the thread to stop after the step it is in, waits for it, and
    // releases whatever was not taken.
    ~PreparedDisplayDriver() override;
    PreparedDisplayDriver(const PreparedDisplayDriver &) = delete;
    PreparedDisplayDriver &operator=(const PreparedDisplayDriver &) = delete;

    std::string libraryFileName() const override { return m_libraryFileName; }
    // The size was told before the context was made; another changes nothing.
    void fitToPicture(int width, int height) override;
    StepResult<std::unique_ptr<RetainedLibrary>> loadRetainedMode() override;
    StepResult<std::unique_ptr<DrawingContext>> createContext() override;
    StepResult<Done> openPrimarySurface(QWindow *window) override;
    StepResult<std::unique_ptr<DrawingSurface>>
    createBackSurface(DrawingContext &context, int width, int height, bool wantDepth) override;
    StepResult<RefPtr<IDirect3DRM>> createRoot(RetainedLibrary &library) override;
    StepResult<RefPtr<IDirect3DRMDevice2>> createDevice(IDirect3DRM &root,
                                                        const D3DRMSURFACE &surface) override;
    std::unique_ptr<vblank::VBlankClock> createVBlankClock(QWindow *window) override;
    bool screenComposited(QWindow *window) override { return m_inner->screenComposited(window); }

private:
    struct Made;
    class HandedContext;

    // Waits for the thread to end; at once once it has.
    void waitForThread();
    // Releases what was made and not taken: the device, the root, the surface.
    void dropLeftovers();

    std::unique_ptr<DisplayDriver> m_inner;
    const std::string m_libraryFileName;
    std::unique_ptr<Made> m_made;
    // What was handed out, to know it again in the steps after (only m_handed
    // is ever used, and only while the set-up holds it).
    HandedContext *m_handed = nullptr;
    const RetainedLibrary *m_library = nullptr;
    const IDirect3DRM *m_root = nullptr;
    bool m_started = false;
    // Last: it goes first, before what it writes into.
    std::jthread m_thread;
};

} // namespace display
