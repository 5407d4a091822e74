#pragma once

// A window whose view draws through the recording double, for the tests of
// what the window explains: tooltips and accessible text.

#include <QApplication>
#include <QTest>
#include <RecordingDisplayDriver.h>
#include <RecordingRetained.h>
#include <Unit1.h>
#include <display/TDXDraw.h>
#include <gtest/gtest.h>
#include <memory>

class ExplainingWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        form = std::make_unique<TForm1>();
        auto driver = std::make_unique<recording::RecordingDisplayDriver>(log);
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

    std::shared_ptr<recording::Log> log = std::make_shared<recording::Log>();
    std::unique_ptr<TForm1> form;
    recording::RecordingDisplayDriver *m_driver = nullptr;
};
