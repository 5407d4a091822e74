#pragma once

#include <memory>
#include <retained/D3DRM.h>
#include <retained/RefPtr.h>
#include <session/DisplayDriver.h>
#include <session/DrawingContext.h>
#include <session/DrawingSurface.h>
#include <session/RetainedLibrary.h>
#include <vblank/VBlankClock.h>

class QWindow;

namespace display {

// Every drawing and retained-mode object of one 3D view, made through a driver
// in the order the set-up needs and released in the reverse: the library, the
// drawing context, the back surface, the retained-mode root and device, the
// scene and camera frames, the viewport and the vertical-blank clock. It words
// a failed step's error, restores lost surfaces and draws the scene. It is no
// widget: it shows nothing, times nothing and raises no events.
class DisplaySession
{
public:
    // A null driver means the real platform's (EglDisplayDriver), made when
    // the session opens.
    explicit DisplaySession(std::unique_ptr<DisplayDriver> driver = nullptr);
    // Closes the session.
    ~DisplaySession();
    DisplaySession(const DisplaySession &) = delete;
    DisplaySession &operator=(const DisplaySession &) = delete;

    // Replaces the driver; ignored while open.
    void setDriver(std::unique_ptr<DisplayDriver> driver);

    // Makes every object: tells the driver the picture's size
    // (DisplayDriver::fitToPicture), loads the library, makes the context, opens the
    // primary surface on window (the native window the view is shown in, or
    // null), makes a back surface of width x height (with a depth buffer when
    // wantDepth and one is available) and clears it, then the root, the device
    // (nearest-texel filtering), the scene frame, the camera frame in it, a
    // viewport over the whole surface looking through the camera with its
    // back plane at 5000, and the clock for window's vertical blank. When a
    // step fails it releases what was made, writes the error's line (message
    // and cause) on standard error and throws the DisplayError. Does nothing
    // while open.
    void open(QWindow *window, int width, int height, bool wantDepth);
    bool isOpen() const { return m_open; }

    // Clears the back surface and its memory to black; nothing while closed
    // or lost.
    void clear();
    // Whether the surfaces are lost: the context was reset, or surfaces made
    // anew could not be bound. Once lost they stay lost until restored. False
    // while closed.
    bool surfacesLost();
    // Makes the context and the back surface anew (same size and depth
    // request), clears them to black and binds the device to them. False, and
    // still lost, when a step fails; another call tries again.
    bool restoreSurfaces();
    // Gives the view surfaces of width x height pixels (when its screen's
    // pixel density changed): a back surface of that size, cleared to black,
    // the device bound to it and a viewport over all of it with the same
    // camera and clipping planes. The scene, the frames and the device stay.
    // True once the back surface has that size. False when a step fails, with
    // everything as it was, or while closed; and while lost (also when the
    // device took neither surface), the restore then makes them at that size.
    bool resizeSurfaces(int width, int height);
    // The viewport's Clear, its Render of the scene frame and the device's
    // Update, in the session's context. Nothing while closed or lost.
    void render();
    // Blocks until the next vertical blank of window's screen where that buys a picture
    // shown whole: the clock waits on the blank of the DRM output that scans the screen out
    // and no compositor shows the window (DisplayDriver::screenComposited). Elsewhere it
    // returns at once: with no blank to wait for, or with a compositor that already shows
    // each picture in step with the screen, the wait would only show it a frame later.
    // Nothing while closed.
    void waitForVBlank(QWindow *window);
    // The screen's refresh period the wait keeps to; that of 60 Hz while closed.
    std::chrono::steady_clock::duration refreshPeriod() const;
    // Releases every object in the reverse of the order they were made: the clock first,
    // the library last.
    void close();

    // The objects made; null while closed.
    IDirect3DRM *root() const { return m_root.get(); }
    IDirect3DRMDevice2 *device() const { return m_device.get(); }
    IDirect3DRMFrame *scene() const { return m_scene.get(); }
    IDirect3DRMFrame *camera() const { return m_camera.get(); }
    IDirect3DRMViewport *viewport() const { return m_viewport.get(); }
    // The back surface; null while closed and while lost surfaces are being
    // made anew.
    const DrawingSurface *surface() const { return m_backSurface.get(); }

private:
    void makeObjects(QWindow *window);
    bool fitViewport();

    std::unique_ptr<DisplayDriver> m_driver;
    bool m_open = false;
    bool m_lost = false;
    int m_width = 0;
    int m_height = 0;
    bool m_wantDepth = false;
    // The viewport's size: the surface's, unless a restore could not remake it.
    int m_viewportWidth = 0;
    int m_viewportHeight = 0;

    // Made in this order and released in the reverse, as close() releases them: the
    // clock first, the library last.
    std::unique_ptr<RetainedLibrary> m_library;
    std::unique_ptr<DrawingContext> m_context;
    std::unique_ptr<DrawingSurface> m_backSurface;
    RefPtr<IDirect3DRM> m_root;
    RefPtr<IDirect3DRMDevice2> m_device;
    RefPtr<IDirect3DRMFrame> m_scene;
    RefPtr<IDirect3DRMFrame> m_camera;
    RefPtr<IDirect3DRMViewport> m_viewport;
    std::unique_ptr<vblank::VBlankClock> m_vblank;
};

} // namespace display
