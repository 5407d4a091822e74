#pragma once

// A display driver whose retained-mode library is the recording double: the
// view initialises without EGL or a GPU, and every 3D call lands in one log.

#include "RecordingRetained.h"

#include <display/DisplayDriver.h>
#include <memory>
#include <string>

namespace recording {

class RecordingDisplayDriver final : public display::DisplayDriver
{
public:
    // hardware: whether the devices it makes say they draw on hardware.
    explicit RecordingDisplayDriver(std::shared_ptr<Log> log, bool hardware = false);

    std::string libraryFileName() const override { return kDirect3DRMLibraryName; }
    std::unique_ptr<display::RetainedLibrary> loadRetainedMode() override;
    std::unique_ptr<display::DrawingContext>
    createContext(display::ContextFailure *failure) override;
    bool openPrimarySurface(QWidget &view) override;
    std::unique_ptr<display::DrawingSurface> createBackSurface(display::DrawingContext &context,
                                                               int width, int height,
                                                               bool wantDepth) override;
    HRESULT createDevice(IDirect3DRM &root, const D3DRMSURFACE &surface,
                         IDirect3DRMDevice2 **device) override;
    std::unique_ptr<display::VBlankClock> createVBlankClock(QWidget &view) override;

    // Makes the library fail to load, so the view's initialisation fails.
    void setLibraryMissing(bool missing) { m_libraryMissing = missing; }

private:
    std::shared_ptr<Log> m_log;
    bool m_hardware;
    bool m_libraryMissing = false;
};

} // namespace recording
