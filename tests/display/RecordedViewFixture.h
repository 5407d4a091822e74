#pragma once

// A view placed in its window as the program places it (24, 24, 529 x 377 in a 696 x 480
// window, the stored options), drawing through the recorded platform behind the fault
// decorator. It initialises only when a test says so; the window notes its own showing in
// the log.

#include "FaultyDisplayDriver.h"
#include "StoredOptions.h"

#include <QShowEvent>
#include <QWidget>
#include <RecordingDisplayDriver.h>
#include <algorithm>
#include <cstdint>
#include <display/TDXDraw.h>
#include <gtest/gtest.h>
#include <memory>
#include <offscreen/PixelLayout.h>

// Whether every pixel of the surface's memory is that colour (0xAARRGGBB).
inline bool allPixels(const display::DrawingSurface &surface, std::uint32_t colour)
{
    const auto count = static_cast<size_t>(surface.width()) * surface.height();
    return std::all_of(surface.pixels(), surface.pixels() + count, [&](std::uint32_t p) {
        return offscreen::toArgb(p, surface.layout()) == colour;
    });
}

// A window that notes in the log when it handles its own showing.
class ShowLoggingWindow : public QWidget
{
public:
    explicit ShowLoggingWindow(std::shared_ptr<recording::Log> log) : m_log(std::move(log)) {}

protected:
    void showEvent(QShowEvent *) override { m_log->add("window.showEvent()"); }

private:
    std::shared_ptr<recording::Log> m_log;
};

class RecordedViewFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window = std::make_unique<ShowLoggingWindow>(log);
        window->resize(696, 480);
        // Owned by the window, as in the program.
        view = new TDXDraw(
            std::make_unique<fault::FaultyDisplayDriver>(
                std::make_unique<recording::RecordingDisplayDriver>(log, platform), faults),
            window.get());
        view->setGeometry(24, 24, 529, 377);
        view->setOptions(kStoredOptions);
        view->setAutoInitialize(false);
    }

    std::shared_ptr<recording::Log> log = std::make_shared<recording::Log>();
    std::shared_ptr<recording::Platform> platform = std::make_shared<recording::Platform>();
    std::shared_ptr<fault::Faults> faults = std::make_shared<fault::Faults>();
    std::unique_ptr<QWidget> window;
    TDXDraw *view = nullptr; // owned by window
};
