#pragma once

#include <QString>
#include <display/DisplayDriver.h>
#include <string>

namespace display {

// The real platform: an EGL display and OpenGL context with an off-screen back
// surface, the retained-mode library loaded from one fixed directory (by
// default the running executable's, never a search path), and the DRM or
// refresh-rate clock for the vertical blank.
class EglDisplayDriver : public DisplayDriver
{
public:
    // An empty libraryDirectory means the running executable's directory,
    // read when the library is loaded.
    explicit EglDisplayDriver(QString libraryDirectory = {},
                              std::string libraryFileName = kDirect3DRMLibraryName);

    std::string libraryFileName() const override { return m_libraryFileName; }
    // Loads the library by its absolute path, so no search path or
    // environment variable decides which code is loaded.
    std::unique_ptr<RetainedLibrary> loadRetainedMode() override;
    std::unique_ptr<DrawingContext> createContext(ContextFailure *failure) override;
    // The view's window has a native window on a screen.
    bool openPrimarySurface(QWidget &view) override;
    // context must be one this driver made.
    std::unique_ptr<DrawingSurface> createBackSurface(DrawingContext &context, int width,
                                                      int height, bool wantDepth) override;
    std::unique_ptr<VBlankClock> createVBlankClock(QWidget &view) override;

    // The path the library is loaded from.
    QString libraryPath() const;

private:
    QString m_libraryDirectory;
    std::string m_libraryFileName;
};

} // namespace display
