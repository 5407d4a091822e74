// The handler boundary under an application object that is not the program's own: the
// same box, titled with Qt's display name.

#include "ErrorBoxCloser.h"

#include <QGuiApplication>
#include <gtest/gtest.h>
#include <stdexcept>
#include <toolkit/HandlerBoundary.h>

TEST(HandlerBoundaryUnderQApplication, ShowsTheSameBoxTitledWithTheDisplayName)
{
    ErrorBoxCloser closer;
    EXPECT_FALSE(runHandler([] { throw std::runtime_error("No camera"); }));
    ASSERT_EQ(closer.boxes(), 1);
    EXPECT_EQ(closer.shown()->text, "No camera.");
    EXPECT_EQ(closer.shown()->title, QGuiApplication::applicationDisplayName());
    EXPECT_EQ(closer.shown()->icon, QMessageBox::Critical);
}
