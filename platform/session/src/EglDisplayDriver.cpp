#include "EglDisplayDriver.h"

#include "MemoryRoom.h"
#include "RetainedLibraryDigest.h"
#include "ScreenCompositor.h"

#include <QScreen>
#include <QWindow>
#include <cstdio>
#include <filesystem>
#include <loader/LibraryFile.h>
#include <loader/LibraryLocation.h>
#include <loader/SharedLibrary.h>
#include <offscreen/BackSurface.h>
#include <offscreen/Context.h>
#include <offscreen/RasterizerThreads.h>
#include <offscreen/ShaderCache.h>
#include <retained/SurfaceDescription.h>
#include <vblank/ScreenVBlank.h>

namespace display {

namespace {

// The library and its entry point, unloaded together.
class LoadedRetainedLibrary final : public RetainedLibrary
{
public:
    LoadedRetainedLibrary(loader::SharedLibrary library, PFN_Direct3DRMCreate create)
        : m_library(std::move(library)), m_create(create)
    {
    }
    HRESULT Direct3DRMCreate(IDirect3DRM **root) override { return m_create(root); }

private:
    loader::SharedLibrary m_library;
    PFN_Direct3DRMCreate m_create;
};

// The display's views of the ground floor's context and back surface; the
// surface is described to the retained-mode device here, where both are known.
class OffscreenDrawingContext final : public DrawingContext
{
public:
    explicit OffscreenDrawingContext(std::unique_ptr<offscreen::Context> context)
        : m_context(std::move(context))
    {
    }
    bool makeCurrent() override { return m_context->makeCurrent(); }
    void doneCurrent() override { m_context->doneCurrent(); }
    bool wasReset() override { return m_context->wasReset(); }
    offscreen::Context &context() { return *m_context; }

private:
    std::unique_ptr<offscreen::Context> m_context;
};

class OffscreenDrawingSurface final : public DrawingSurface
{
public:
    explicit OffscreenDrawingSurface(std::unique_ptr<offscreen::BackSurface> surface)
        : m_surface(std::move(surface))
    {
    }
    D3DRMSURFACE description() override { return describeSurface(*m_surface); }
    int width() const override { return m_surface->width(); }
    int height() const override { return m_surface->height(); }
    int depthBits() const override { return m_surface->depthBits(); }
    void clear() override { m_surface->clear(); }
    const std::uint32_t *pixels() const override { return m_surface->pixels(); }
    offscreen::PixelLayout layout() const override { return m_surface->layout(); }

private:
    std::unique_ptr<offscreen::BackSurface> m_surface;
};

} // namespace

EglDisplayDriver::EglDisplayDriver(std::string libraryDirectory, std::string libraryFileName,
                                   std::optional<std::string> libraryDigest)
    : m_libraryDirectory(std::move(libraryDirectory)),
      m_libraryFileName(std::move(libraryFileName)), m_libraryDigest(std::move(libraryDigest))
{
}

EglDisplayDriver::EglDisplayDriver(const QString &libraryDirectory, std::string libraryFileName,
                                   std::optional<std::string> libraryDigest)
    : EglDisplayDriver(libraryDirectory.toStdString(), std::move(libraryFileName),
                       std::move(libraryDigest))
{
}

std::optional<std::string> EglDisplayDriver::builtLibraryDigest()
{
    return std::string(builtRetainedLibraryDigest());
}

std::vector<std::string> EglDisplayDriver::libraryDirectories() const
{
    if (!m_libraryDirectory.empty())
        return {m_libraryDirectory};
    return loader::libraryDirectoriesFor(loader::executableDirectory());
}

std::string EglDisplayDriver::libraryPath() const
{
    const std::vector<std::string> directories = libraryDirectories();
    if (directories.empty())
        return {};
    const std::string file = "/" + m_libraryFileName;
    for (const std::string &directory : directories) {
        std::error_code error;
        if (std::filesystem::exists(directory + file, error))
            return directory + file;
    }
    return directories.front() + file;
}

StepResult<std::unique_ptr<RetainedLibrary>> EglDisplayDriver::loadRetainedMode()
{
    const std::string path = libraryPath();
    auto refuse = [&](const std::string &reason) {
        return StepFailure{{}, path.empty() ? reason : path + ": " + reason};
    };
    // A relative path would make dlopen search; only a fixed absolute place is trusted.
    if (path.empty() || path.front() != '/')
        return refuse(path.empty() ? "the executable's own directory cannot be read"
                                   : "not an absolute path");
    // Checked before it is mapped: a damaged file must not crash or hang the loader, nor,
    // damaged where its form still holds, the program once loaded.
    loader::LibraryFile file(path, m_libraryDigest);
    if (!file.isSound())
        return refuse(file.fault());
    loader::SharedLibrary library(std::move(file));
    if (!library.isOpen())
        return refuse(library.error());
    std::string fault;
    const auto create =
        reinterpret_cast<PFN_Direct3DRMCreate>(library.function(kDirect3DRMCreateName, &fault));
    if (!create)
        return refuse(fault);
    return std::make_unique<LoadedRetainedLibrary>(std::move(library), create);
}

void EglDisplayDriver::fitToPicture(int width, int height)
{
    offscreen::chooseRasterizerThreads(width, height);
    // A full disk costs the shader cache, not the program.
    if (const std::string fault = offscreen::keepShaderCacheOffAFullDisk(); !fault.empty())
        std::fprintf(stderr, "%s\n", fault.c_str());
}

StepResult<std::unique_ptr<DrawingContext>> EglDisplayDriver::createContext()
{
    StepFailure failure;
    auto context = offscreen::Context::create(&failure.step, &failure.cause);
    if (!context) {
        // Loading and starting the driver take memory; a version or a configuration it
        // does not offer is its answer, whatever the memory.
        if (failure.step == offscreen::Failure::Display ||
            failure.step == offscreen::Failure::Context)
            failure.cause += memoryNote(memoryRoomNow());
        return failure;
    }
    return std::make_unique<OffscreenDrawingContext>(std::move(context));
}

StepResult<Done> EglDisplayDriver::openPrimarySurface(QWindow *window)
{
    if (window == nullptr)
        return StepFailure{{}, "the view is in no native window"};
    if (window->handle() == nullptr)
        return StepFailure{{}, "the view's window has no platform window"};
    if (window->screen() == nullptr)
        return StepFailure{{}, "the view's window is on no screen"};
    return Done{};
}

StepResult<std::unique_ptr<DrawingSurface>>
EglDisplayDriver::createBackSurface(DrawingContext &context, int width, int height, bool wantDepth)
{
    auto *own = dynamic_cast<OffscreenDrawingContext *>(&context);
    if (!own)
        return StepFailure{offscreen::Failure::Context,
                           "the drawing context was made by another driver"};
    // The words of QImage::Format_RGB32, which Qt's raster backing stores hold
    // (or with alpha, in the same place): the view is painted from the
    // surface's memory as a plain copy, at no cost to the read-back.
    StepFailure failure;
    auto surface =
        offscreen::BackSurface::create(own->context(), width, height, wantDepth, &failure.step,
                                       &failure.cause, offscreen::PixelLayout::Argb32);
    if (!surface)
        return failure;
    return std::make_unique<OffscreenDrawingSurface>(std::move(surface));
}

std::unique_ptr<vblank::VBlankClock> EglDisplayDriver::createVBlankClock(QWindow *window)
{
    const QScreen *screen = window != nullptr ? window->screen() : nullptr;
    if (screen == nullptr)
        return std::make_unique<vblank::VBlankClock>(0.0);
    return vblank::vblankClockFor({screen->name().toStdString(), screen->refreshRate()});
}

bool EglDisplayDriver::screenComposited(QWindow *window)
{
    return display::screenComposited(window);
}

} // namespace display
