// The real program started where Qt cannot start: where it cannot open a display, one
// sentence on standard error naming what is missing and how to run on a virtual display;
// for any other fatal start, Qt's own words. Exit status 1 either way, and no abort.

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
    // What the sentence names as missing; or, when the display is not what failed,
    // nothing here and Qt's own words in qtSays.
    const char *problem;
    const char *qtSays = nullptr;
};

class QtCannotStart : public ::testing::TestWithParam<StartupCase>
{
};

TEST_P(QtCannotStart, SaysWhyOnStandardErrorAndExitsWithStatusOne)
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
    const std::string expected =
        GetParam().qtSays
            ? std::string(GetParam().qtSays) + "\n"
            : std::string("boxviewer cannot open a display: ") + GetParam().problem +
                  "; to run it on a virtual display, start it with xvfb-run -a -s \"-screen 0 "
                  "1280x1024x24\" boxviewer\n";
    EXPECT_EQ(program.standardError().toStdString(), expected);
}

const StartupCase kStartupCases[] = {
    {"NothingSet", {}, {}, "DISPLAY is not set"},
    {"XcbAskedFor", {"QT_QPA_PLATFORM=xcb"}, {}, "DISPLAY is not set"},
    // Display 65000 has no socket: nothing answers there.
    {"NoServerAtDisplay", {"DISPLAY=:65000"}, {}, "no X server can be reached at DISPLAY=:65000"},
    // Qt tries the compositor first, then X: the sentence names both.
    {"WaylandSessionWithoutCompositor",
     {"XDG_SESSION_TYPE=wayland", "WAYLAND_DISPLAY=wayland-65000"},
     {},
     "no Wayland compositor can be reached at WAYLAND_DISPLAY=wayland-65000 and DISPLAY is not "
     "set"},
    {"WaylandAskedForWithoutCompositor",
     {"QT_QPA_PLATFORM=wayland", "WAYLAND_DISPLAY=wayland-65000", "DISPLAY=:65000"},
     {},
     "no Wayland compositor can be reached at WAYLAND_DISPLAY=wayland-65000"},
    {"WaylandAskedForWithNothingSet",
     {"QT_QPA_PLATFORM=wayland"},
     {},
     "WAYLAND_DISPLAY is not set"},
    {"BothDisplaysDown",
     {"WAYLAND_DISPLAY=wayland-65000", "DISPLAY=:65000"},
     {},
     "no Wayland compositor can be reached at WAYLAND_DISPLAY=wayland-65000 and no X server "
     "can be reached at DISPLAY=:65000"},
    {"UnknownPlatform",
     {"QT_QPA_PLATFORM=nosuchplatform"},
     {},
     "the Qt platform \"nosuchplatform\" set in QT_QPA_PLATFORM did not start"},
    // A platform that starts no display of its own, given a fault of another kind: Qt says
    // what it is, the display is not blamed.
    {"PlatformConfigurationMissing",
     {"QT_QPA_PLATFORM=offscreen:configfile=/nonexistent/screens.json"},
     {},
     nullptr,
     "Could not find platform config file /nonexistent/screens.json"},
    // The command line cannot pick a platform that needs no display either.
    {"PlatformOption", {}, {"-platform", "offscreen"}, "DISPLAY is not set"},
};

INSTANTIATE_TEST_SUITE_P(Startup, QtCannotStart, ::testing::ValuesIn(kStartupCases), CaseName());

} // namespace
