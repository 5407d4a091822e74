#pragma once

#include <QString>
#include <QStringList>
#include <display/DisplayDriver.h>
#include <string>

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
    // other is the only directory looked in.
    explicit EglDisplayDriver(QString libraryDirectory = {},
                              std::string libraryFileName = kDirect3DRMLibraryName);

    std::string libraryFileName() const override { return m_libraryFileName; }
    // Loads the library by its absolute path, so no search path or
    // environment variable decides which code is loaded. A file that is
    // missing, damaged or not a sound library is refused before it is mapped.
    std::unique_ptr<RetainedLibrary> loadRetainedMode(std::string *cause) override;
    std::unique_ptr<DrawingContext> createContext(offscreen::Failure *failure,
                                                  std::string *cause) override;
    // The window has a native window on a screen.
    bool openPrimarySurface(QWindow *window, std::string *cause) override;
    // context must be one this driver made.
    std::unique_ptr<DrawingSurface> createBackSurface(DrawingContext &context, int width,
                                                      int height, bool wantDepth,
                                                      offscreen::Failure *failure,
                                                      std::string *cause) override;
    // Waits on the DRM output that shows the window's screen when it can be
    // told which that is (vblank::vblankClockFor); otherwise on the screen's
    // refresh-rate clock.
    std::unique_ptr<vblank::VBlankClock> createVBlankClock(QWindow *window) override;

    // The path the library is loaded from: in the first of the directories
    // that holds the file, else in the first directory; empty when there is
    // none (the executable's own path cannot be read).
    QString libraryPath() const;
    // Where the library is looked for, in order.
    QStringList libraryDirectories() const;

private:
    QString m_libraryDirectory;
    std::string m_libraryFileName;
};

} // namespace display
