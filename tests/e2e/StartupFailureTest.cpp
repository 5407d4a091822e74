// The real program started where it cannot open a display: one sentence on
// standard error naming what is missing and how to run on a virtual display,
// exit status 1, and no abort.

#include "ChildProgram.h"

#include <CaseName.h>
#include <QByteArray>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>

namespace {

using rows::PrintTo;

using namespace std::chrono_literals;

struct StartupCase
{
    const char *name;
    // Set in the program's environment, after every display variable is removed.
    QStringList variables;
    QStringList arguments;
    const char *problem;
};

class NoDisplay : public ::testing::TestWithParam<StartupCase>
{
};

TEST_P(NoDisplay, OneSentenceOnStandardErrorAndExitStatusOne)
{
    ChildProgramOptions options;
    for (const char *variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM",
                                 "XDG_SESSION_TYPE", "QT_MESSAGE_PATTERN"})
        options.environment.remove(QString::fromLatin1(variable));
    // A session's runtime directory, as every desktop session has, with no compositor's
    // socket in it.
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    options.environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    for (const QString &variable : GetParam().variables)
        options.environment.insert(variable.section('=', 0, 0), variable.section('=', 1));
    options.captureStandardError = true;

    ChildProgram program(BOXVIEWER_EXECUTABLE, GetParam().arguments, options);
    ASSERT_TRUE(program.started());
    ASSERT_TRUE(program.waitForExit(20s)) << "the program kept running";
    EXPECT_TRUE(program.exitedNormally()) << "killed by a signal: Qt's abort";
    EXPECT_EQ(program.exitCode(), 1);
    EXPECT_EQ(program.standardError().toStdString(),
              std::string("boxviewer cannot open a display: ") + GetParam().problem +
                  "; to run it on a virtual display, start it with xvfb-run -s \"-screen 0 "
                  "1280x1024x24\" boxviewer\n");
}

const StartupCase kStartupCases[] = {
    {"NothingSet", {}, {}, "DISPLAY is not set"},
    {"XcbAskedFor", {"QT_QPA_PLATFORM=xcb"}, {}, "DISPLAY is not set"},
    // Display 65000 has no socket: nothing answers there.
    {"NoServerAtDisplay", {"DISPLAY=:65000"}, {}, "no X server can be reached at DISPLAY=:65000"},
    {"WaylandSessionWithoutCompositor",
     {"XDG_SESSION_TYPE=wayland", "WAYLAND_DISPLAY=wayland-65000"},
     {},
     "DISPLAY is not set"},
    {"UnknownPlatform",
     {"QT_QPA_PLATFORM=nosuchplatform"},
     {},
     "the Qt platform \"nosuchplatform\" set in QT_QPA_PLATFORM did not start"},
    // The command line cannot pick a platform that needs no display either.
    {"PlatformOption", {}, {"-platform", "offscreen"}, "DISPLAY is not set"},
};

INSTANTIATE_TEST_SUITE_P(Startup, NoDisplay, ::testing::ValuesIn(kStartupCases), CaseName());

} // namespace
