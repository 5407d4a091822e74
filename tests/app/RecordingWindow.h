#pragma once

// The main window with its view drawing through the recording double: every
// 3D call the window makes lands in `log`, and nothing needs a GPU.

#include <QApplication>
#include <QTest>
#include <RecordingDisplayDriver.h>
#include <RecordingRetained.h>
#include <Unit1.h>
#include <display/TDXDraw.h>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

class RecordingWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        form = std::make_unique<TForm1>();
        platform->hardware = hardware;
        auto driver = std::make_unique<recording::RecordingDisplayDriver>(log, platform);
        m_driver = driver.get();
        form->dxdraw->setDriver(std::move(driver));
    }

    // Shown, active and initialised.
    void show()
    {
        form->show();
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return form->dxdraw->Initialized(); }));
    }

    // The log's names for the view's scene and camera frames.
    std::string scene() const { return recording::nameOf(form->dxdraw->Scene()); }
    std::string camera() const { return recording::nameOf(form->dxdraw->Camera()); }

    std::vector<std::string> callsSince(size_t start) const
    {
        const auto all = log->texts();
        return {all.begin() + static_cast<long>(start), all.end()};
    }

    // Whether the devices the driver makes say they draw on hardware; set
    // before SetUp runs.
    bool hardware = false;
    std::shared_ptr<recording::Log> log = std::make_shared<recording::Log>();
    // What the recorded platform offers, and the vertical-blank clock's sleeps.
    std::shared_ptr<recording::Platform> platform = std::make_shared<recording::Platform>();
    std::unique_ptr<TForm1> form;
    recording::RecordingDisplayDriver *m_driver = nullptr;
};
