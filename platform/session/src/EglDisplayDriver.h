#pragma once

#include <QString>
#include <optional>
#include <session/DisplayDriver.h>
#include <string>
#include <vector>

namespace display {

// The real platform: an EGL display and OpenGL context with an off-screen back
// surface, the retained-mode library loaded from fixed directories (by default
// the running executable's, then the installed layout's beside it; never a
// search path), and the vertical blank of the display that shows the window.
class EglDisplayDriver : public DisplayDriver
{
public:
    // An empty libraryDirectory means the directories loader::libraryDirectoriesFor
    // gives for the running executable, read when the library is loaded; any
    // other is the only directory looked in. Paths are bytes, any Linux allows.
    // The library must be the one whose loaded bytes have libraryDigest (by
    // default the one built with the program); with none, any sound library
    // of that name is loaded.
    explicit EglDisplayDriver(std::string libraryDirectory = {},
                              std::string libraryFileName = kDirect3DRMLibraryName,
                              std::optional<std::string> libraryDigest = builtLibraryDigest());
    // The same, with the directory named as text (its UTF-8 bytes).
    explicit EglDisplayDriver(const QString &libraryDirectory,
                              std::string libraryFileName = kDirect3DRMLibraryName,
                              std::optional<std::string> libraryDigest = builtLibraryDigest());

    // The digest of the retained-mode library built with the program.
    static std::optional<std::string> builtLibraryDigest();

    std::string libraryFileName() const override { return m_libraryFileName; }
    // Chooses the software rasterizer's threads for the picture
    // (offscreen::chooseRasterizerThreads): the user's LP_NUM_THREADS stands,
    // and it counts only before the process's first display is opened. Turns
    // the shader cache off when its file system is full
    // (offscreen::keepShaderCacheOffAFullDisk), saying so on standard error.
    void fitToPicture(int width, int height) override;
    // Loads the library by its absolute path, so no search path or
    // environment variable decides which code is loaded. A file that is
    // missing, damaged or not a sound library is refused before it is mapped.
    StepResult<std::unique_ptr<RetainedLibrary>> loadRetainedMode() override;
    StepResult<std::unique_ptr<DrawingContext>> createContext() override;
    // The window has a native window on a screen.
    StepResult<Done> openPrimarySurface(QWindow *window) override;
    // context must be one this driver made.
    StepResult<std::unique_ptr<DrawingSurface>>
    createBackSurface(DrawingContext &context, int width, int height, bool wantDepth) override;
    // Waits on the DRM output that shows the window's screen when it can be
    // told which that is (vblank::vblankClockFor); otherwise on the screen's
    // refresh-rate clock.
    std::unique_ptr<vblank::VBlankClock> createVBlankClock(QWindow *window) override;
    // Wayland's compositor always; X11's compositing manager while one runs
    // (display::screenComposited).
    bool screenComposited(QWindow *window) override;

    // The path the library is loaded from: in the first of the directories
    // that holds the file, else in the first directory; empty when there is
    // none (the executable's own path cannot be read).
    std::string libraryPath() const;
    // Where the library is looked for, in order.
    std::vector<std::string> libraryDirectories() const;

private:
    std::string m_libraryDirectory;
    std::string m_libraryFileName;
    std::optional<std::string> m_libraryDigest;
};

} // namespace display
