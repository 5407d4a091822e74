// The program installed into a temporary prefix, started on the X server at
// $DISPLAY: it loads its retained-mode library from the prefix, whatever the
// current directory and the environment say, and draws the lit box.

#include "DamagedLibrary.h"
#include "InstallPrefix.h"
#include "InstalledViewer.h"
#include "ViewerLayout.h"
#include "XSession.h"

#include <CaseName.h>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

namespace {

using rows::PrintTo;

using namespace std::chrono_literals;
using namespace viewer;

// The lines of text that start with start.
QStringList linesStartingWith(const QString &text, const QString &start)
{
    QStringList lines;
    for (const QString &line : text.split(QLatin1Char('\n')))
        if (line.startsWith(start))
            lines << line;
    return lines;
}

struct LaunchCase
{
    const char *name;
    bool withLibrary;
    // Started through a symbolic link in another directory, as from ~/bin.
    bool throughLink;
    // The installed library replaced by a damaged one.
    std::optional<Damage> damage = std::nullopt;
    // The one line on standard error when the library is not loaded: the path relative to
    // the prefix, then the reason's start.
    const char *notLoaded = nullptr;
};

class InstalledProgram : public ::testing::TestWithParam<LaunchCase>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_prefix.installed()) << m_prefix.log().toStdString();
        const QString library = m_prefix.path(BOXVIEWER_INSTALL_LIBRARYDIR "/libd3drm.so");
        if (!GetParam().withLibrary || GetParam().damage) {
            ASSERT_TRUE(QFile::remove(library));
        }
        if (GetParam().damage) {
            ASSERT_TRUE(makeDamagedLibrary(*GetParam().damage, library));
        }
        m_x = XSession::open();
        ASSERT_TRUE(m_x) << "no X server with XTest at $DISPLAY";
    }

    // The installed program's path, or a link to it elsewhere.
    QString launchPath()
    {
        const QString installed = m_prefix.path("bin/boxviewer");
        if (!GetParam().throughLink)
            return installed;
        const QString link = m_links.path() + "/boxviewer";
        return QFile::link(installed, link) ? link : QString();
    }

    InstallPrefix m_prefix;
    QTemporaryDir m_links;
    std::unique_ptr<XSession> m_x;
};

TEST_P(InstalledProgram, DrawsTheBoxOnlyWithTheLibraryFromItsPrefix)
{
    const QString path = launchPath();
    ASSERT_FALSE(path.isEmpty());
    InstalledViewer viewer(*m_x, path, BOXVIEWER_ARTIFACTS, GetParam().name);

    if (!GetParam().notLoaded) {
        EXPECT_TRUE(viewer.drawsTheBox());
        EXPECT_TRUE(viewer.showsItsIcon());
        return;
    }
    // The library found nowhere else or damaged: the failure is reported, its
    // reason on standard error, and the view keeps the button face.
    ASSERT_TRUE(viewer.appeared());
    EXPECT_TRUE(m_x->findWindow("boxviewer", 20s, viewer.pid())) << "no error box";
    const QStringList lines = linesStartingWith(viewer.standardError(), "libd3drm.so");
    ASSERT_EQ(lines.size(), 1) << viewer.standardError().toStdString();
    EXPECT_TRUE(
        lines[0].startsWith("libd3drm.so not loaded: " + m_prefix.path(GetParam().notLoaded)))
        << lines[0].toStdString();
    // Black would mean it initialised, once the view has painted at all.
    EXPECT_TRUE(XSession::waitFor([&] { return !isGrey(viewer.viewPixel({10, 10}), 0, 0); }, 10s));
    EXPECT_FALSE(isGrey(viewer.viewPixel({264, 188}), 0, 0))
        << "the view's centre, clear of the error box";
    viewer.saveView("failed");
}

const LaunchCase kLaunchCases[] = {
    {"FromThePrefix", true, false},
    {"ThroughALinkElsewhere", true, true},
    {"WithoutItsLibrary", false, false, std::nullopt,
     "bin/libd3drm.so: cannot be opened: No such file or directory"},
    {"Truncated", true, false, Damage::Truncated,
     BOXVIEWER_INSTALL_LIBRARYDIR
     "/libd3drm.so: cut short at 4096 bytes, inside the load segment"},
    {"Fifo", true, false, Damage::Fifo,
     BOXVIEWER_INSTALL_LIBRARYDIR "/libd3drm.so: not a regular file but a FIFO"},
    {"Directory", true, false, Damage::Directory,
     BOXVIEWER_INSTALL_LIBRARYDIR "/libd3drm.so: not a regular file but a directory"},
    // Another library in its place, sound in itself: not the one the program was built with.
    {"DataEntryPoint", true, false, Damage::DataEntryPoint,
     BOXVIEWER_INSTALL_LIBRARYDIR "/libd3drm.so: not the library this program was built with: "
                                  "its code or tables differ"},
    {"OtherMachine", true, false, Damage::OtherMachine,
     BOXVIEWER_INSTALL_LIBRARYDIR "/libd3drm.so: built for "},
};

INSTANTIATE_TEST_SUITE_P(Launches, InstalledProgram, ::testing::ValuesIn(kLaunchCases), CaseName());

} // namespace
