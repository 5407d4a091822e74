#pragma once

#include <display/DrawingContext.h>
#include <display/DrawingSurface.h>
#include <display/RetainedLibrary.h>
#include <display/VBlankClock.h>
#include <memory>
#include <retained/D3DRM.h>
#include <string>

class QWidget;

namespace display {

// Which part of making the drawing context failed.
enum class ContextFailure
{
    None,
    Display, // no display connection could be initialised
    Version, // the display or the drawing API lacks the version needed
    Config,  // no configuration can draw at the desktop's depth
    Context, // the drawing context cannot be made or made current
};

// The platform steps the display component initialises through, one call per
// step so each can fail on its own. The component orders the steps, words the
// messages and owns what they make; a driver keeps no state of the view.
class DisplayDriver
{
public:
    virtual ~DisplayDriver() = default;

    // The retained-mode library's file name, as messages name it.
    virtual std::string libraryFileName() const = 0;
    // Loads the library and finds its entry point; null when either fails.
    virtual std::unique_ptr<RetainedLibrary> loadRetainedMode() = 0;
    // Null on failure, with *failure saying which part.
    virtual std::unique_ptr<DrawingContext> createContext(ContextFailure *failure) = 0;
    // Whether the view has an on-screen target to be presented to.
    virtual bool openPrimarySurface(QWidget &view) = 0;
    // The back surface in context (current); null when it cannot be made.
    virtual std::unique_ptr<DrawingSurface> createBackSurface(DrawingContext &context, int width,
                                                              int height, bool wantDepth) = 0;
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
    // What presentation waits on for the vertical blank of the view's screen.
    virtual std::unique_ptr<VBlankClock> createVBlankClock(QWidget &view) = 0;
};

} // namespace display
