#pragma once

#include <memory>
#include <offscreen/Failure.h>
#include <retained/D3DRM.h>
#include <session/DrawingContext.h>
#include <session/DrawingSurface.h>
#include <session/RetainedLibrary.h>
#include <string>
#include <vblank/VBlankClock.h>

class QWindow;

namespace display {

// The platform steps the display component initialises through, one call per
// step so each can fail on its own. The component orders the steps, words the
// messages and owns what they make; a driver keeps no state of the view. A step
// that fails says why in *cause (never null), in words for a log line: the
// failing call and its error's name, the versions offered and needed, the
// loader's reason.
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
    // Loads the library and finds its entry point; null when either fails,
    // with *cause "<path>: <reason>".
    virtual std::unique_ptr<RetainedLibrary> loadRetainedMode(std::string *cause) = 0;
    // Null on failure, with *failure saying which step (Display, Version,
    // Config or Context).
    virtual std::unique_ptr<DrawingContext> createContext(offscreen::Failure *failure,
                                                          std::string *cause) = 0;
    // Whether window, the native window the view is shown in (null when it
    // has none), is an on-screen target to be presented to.
    virtual bool openPrimarySurface(QWindow *window, std::string *cause) = 0;
    // The back surface in context (current); null when it cannot be made,
    // with *failure saying why (Surface, or Context when the context failed).
    virtual std::unique_ptr<DrawingSurface> createBackSurface(DrawingContext &context, int width,
                                                              int height, bool wantDepth,
                                                              offscreen::Failure *failure,
                                                              std::string *cause) = 0;
    // The retained-mode root, through the library's entry point.
    virtual HRESULT createRoot(RetainedLibrary &library, IDirect3DRM **root)
    {
        return library.Direct3DRMCreate(root);
    }
    // The retained-mode device drawing into surface.
    virtual HRESULT createDevice(IDirect3DRM &root, const D3DRMSURFACE &surface,
                                 IDirect3DRMDevice2 **device)
    {
        return root.CreateDeviceFromSurface(&surface, device);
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
