// The program built with lib64 as its library directory and installed: its
// library is in lib64/boxviewer and nowhere else under the prefix, and the
// program finds it there and draws the box.

#include "InstalledViewer.h"
#include "XSession.h"

#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

TEST(Lib64Install, TheProgramFindsItsLibraryInLib64AndDrawsTheBox)
{
    const QString prefix = QStringLiteral(BOXVIEWER_LIB64_PREFIX);
    ASSERT_TRUE(QFileInfo(prefix + "/bin/boxviewer").isExecutable()) << "not installed";
    EXPECT_TRUE(QFileInfo::exists(prefix + "/lib64/boxviewer/libd3drm.so"));
    EXPECT_FALSE(QFileInfo::exists(prefix + "/lib")) << "nothing goes to lib/ in this layout";

    const std::unique_ptr<XSession> x = XSession::open();
    ASSERT_TRUE(x) << "no X server with XTest at $DISPLAY";
    InstalledViewer viewer(*x, prefix + "/bin/boxviewer", BOXVIEWER_ARTIFACTS, "lib64");
    EXPECT_TRUE(viewer.drawsTheBox());
}

} // namespace
