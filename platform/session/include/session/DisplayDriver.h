#pragma once

#include <memory>
#include <retained/D3DRM.h>
#include <retained/RefPtr.h>
#include <session/DisplayError.h>
#include <session/DrawingContext.h>
#include <session/DrawingSurface.h>
#include <session/RetainedLibrary.h>
#include <session/StepResult.h>
#include <string>
#include <vblank/VBlankClock.h>

class QWindow;

namespace display {

// The platform steps the display component initialises through, one call per
// step so each can fail on its own. The component orders the steps, words the
// messages and owns what they make; a driver keeps no state of the view. Each
// step returns what it made or why it failed (StepResult), the failure's cause
// in words for a log line.
class DisplayDriver
{
public:
    virtual ~DisplayDriver() = default;

    // The retained-mode library's file name, as messages name it.
    virtual std::string libraryFileName() const = 0;
    // Tells the driver, before its first context, the size in pixels of the
    // pictures it is about to draw, so it can fit how it draws to them and to
    // the machine (the real platform chooses the software rasterizer's threads,
    // and goes without its shader cache on a full disk). Nothing by default.
    virtual void fitToPicture(int width, int height)
    {
        static_cast<void>(width);
        static_cast<void>(height);
    }
    // Loads the library and finds its entry point; when either fails, the
    // cause is "<path>: <reason>".
    virtual StepResult<std::unique_ptr<RetainedLibrary>> loadRetainedMode() = 0;
    // The drawing context; a failure says which step (Display, Version,
    // Config or Context).
    virtual StepResult<std::unique_ptr<DrawingContext>> createContext() = 0;
    // Whether window, the native window the view is shown in (null when it
    // has none), is an on-screen target to be presented to.
    virtual StepResult<Done> openPrimarySurface(QWindow *window) = 0;
    // The back surface in context (current); a failure says why (Surface, or
    // Context when the context failed).
    virtual StepResult<std::unique_ptr<DrawingSurface>>
    createBackSurface(DrawingContext &context, int width, int height, bool wantDepth) = 0;
    // The retained-mode root, through the library's entry point.
    virtual StepResult<RefPtr<IDirect3DRM>> createRoot(RetainedLibrary &library)
    {
        RefPtr<IDirect3DRM> root;
        if (const HRESULT result = library.Direct3DRMCreate(root.put()); result != D3DRM_OK)
            return StepFailure{{}, failedCall("Direct3DRMCreate", result)};
        return root;
    }
    // The retained-mode device drawing into surface.
    virtual StepResult<RefPtr<IDirect3DRMDevice2>> createDevice(IDirect3DRM &root,
                                                                const D3DRMSURFACE &surface)
    {
        RefPtr<IDirect3DRMDevice2> device;
        if (const HRESULT result = root.CreateDeviceFromSurface(&surface, device.put());
            result != D3DRM_OK)
            return StepFailure{{}, failedCall("CreateDeviceFromSurface", result)};
        return device;
    }
    // What presentation waits on for the vertical blank of window's screen.
    virtual std::unique_ptr<vblank::VBlankClock> createVBlankClock(QWindow *window) = 0;
    // Whether a compositor shows window's pictures on its screen now, in step with the
    // screen's refresh (a Wayland compositor; an X11 compositing manager while one runs), so
    // that a picture presented at once is shown whole. Asked at each present, so it follows a
    // compositor coming and going: it must answer without a round trip. False by default:
    // the picture goes straight to the screen.
    virtual bool screenComposited(QWindow *window)
    {
        static_cast<void>(window);
        return false;
    }
};

} // namespace display
