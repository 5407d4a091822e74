// The program installed into a temporary prefix, started on the X server at
// $DISPLAY: it loads its retained-mode library from the prefix, whatever the
// current directory and the environment say, and draws the lit box.

#include "ChildProgram.h"
#include "DamagedLibrary.h"
#include "InstallPrefix.h"
#include "ViewerLayout.h"
#include "XSession.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

namespace {

using namespace std::chrono_literals;
using namespace viewer;

// Started in the build tree's binary directory, with the loader's search path
// pointing there too: both hold a libd3drm.so the program must not use. Its
// standard error is kept for the test.
ChildProgramOptions fromTheBuildTree()
{
    ChildProgramOptions options;
    options.environment.insert(QStringLiteral("LD_LIBRARY_PATH"),
                               QStringLiteral(BOXVIEWER_BUILD_BIN_DIR));
    options.workingDirectory = QStringLiteral(BOXVIEWER_BUILD_BIN_DIR);
    options.captureStandardError = true;
    return options;
}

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

void PrintTo(const LaunchCase &c, std::ostream *os)
{
    *os << c.name;
}

class InstalledProgram : public ::testing::TestWithParam<LaunchCase>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_prefix.installed()) << m_prefix.log().toStdString();
        const QString library = m_prefix.path("lib/boxviewer/libd3drm.so");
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

    QImage view(QPoint origin, const char *artifact)
    {
        const QImage image = m_x->grab(origin + kView, kViewSize);
        QDir().mkpath(BOXVIEWER_ARTIFACTS);
        image.save(QStringLiteral(BOXVIEWER_ARTIFACTS "/%1-%2.png").arg(GetParam().name, artifact));
        return image;
    }

    InstallPrefix m_prefix;
    QTemporaryDir m_links;
    std::unique_ptr<XSession> m_x;
};

TEST_P(InstalledProgram, DrawsTheBoxOnlyWithTheLibraryFromItsPrefix)
{
    const QString path = launchPath();
    ASSERT_FALSE(path.isEmpty());
    ChildProgram program(path, {}, fromTheBuildTree());
    ASSERT_TRUE(program.started()) << path.toStdString();
    const auto window = m_x->findWindow("Form1", 20s, program.pid());
    ASSERT_TRUE(window) << "the main window did not appear";
    const QPoint origin = m_x->clientOrigin(*window);
    const auto viewPixel = [&](QPoint p) {
        return m_x->grab(origin + kView + p, {1, 1}).pixel(0, 0);
    };

    if (GetParam().notLoaded) {
        // The library found nowhere else or damaged: the failure is reported, its
        // reason on standard error, and the view keeps the button face.
        EXPECT_TRUE(m_x->findWindow("boxviewer", 20s, program.pid())) << "no error box";
        const QStringList lines = linesStartingWith(program.standardError(), "libd3drm.so");
        ASSERT_EQ(lines.size(), 1) << program.standardError().toStdString();
        EXPECT_TRUE(
            lines[0].startsWith("libd3drm.so not loaded: " + m_prefix.path(GetParam().notLoaded)))
            << lines[0].toStdString();
        // Black would mean it initialised, once the view has painted at all.
        EXPECT_TRUE(XSession::waitFor([&] { return !isGrey(viewPixel({10, 10}), 0, 0); }, 10s));
        EXPECT_FALSE(isGrey(viewPixel({264, 188}), 0, 0))
            << "the view's centre, clear of the error box";
        view(origin, "failed");
        return;
    }

    ASSERT_TRUE(XSession::waitFor(
        [&] {
            return isGrey(viewPixel({264, 188}), 0, 0);
        },
        20s))
        << "the view never turned black";
    const QImage black = view(origin, "initialised");
    m_x->click(origin + kButtonCentre);
    ASSERT_TRUE(
        XSession::waitFor([&] { return m_x->grab(origin + kView, kViewSize) != black; }, 10s))
        << "Render + Flip changed nothing";
    const QImage picture = view(origin, "rendered");
    // From the start position the box sits low and left: its dim top above its bright front.
    EXPECT_TRUE(isGrey(picture.pixel(230, 308), 51)) << std::hex << picture.pixel(230, 308);
    EXPECT_TRUE(isGrey(picture.pixel(230, 355), 204)) << std::hex << picture.pixel(230, 355);
    EXPECT_TRUE(isGrey(picture.pixel(264, 100), 0)) << std::hex << picture.pixel(264, 100);
}

const LaunchCase kLaunchCases[] = {
    {"FromThePrefix", true, false},
    {"ThroughALinkElsewhere", true, true},
    {"WithoutItsLibrary", false, false, std::nullopt,
     "bin/libd3drm.so: cannot be opened: No such file or directory"},
    {"Truncated", true, false, Damage::Truncated,
     "lib/boxviewer/libd3drm.so: the file ends at byte 4096, inside the load segment"},
    {"Fifo", true, false, Damage::Fifo, "lib/boxviewer/libd3drm.so: not a regular file but a FIFO"},
    {"Directory", true, false, Damage::Directory,
     "lib/boxviewer/libd3drm.so: not a regular file but a directory"},
    {"DataEntryPoint", true, false, Damage::DataEntryPoint,
     "lib/boxviewer/libd3drm.so: Direct3DRMCreate is data, not a function"},
    {"OtherMachine", true, false, Damage::OtherMachine, "lib/boxviewer/libd3drm.so: built for "},
};

INSTANTIATE_TEST_SUITE_P(Launches, InstalledProgram, ::testing::ValuesIn(kLaunchCases),
                         [](const auto &row) { return std::string(row.param.name); });

} // namespace
