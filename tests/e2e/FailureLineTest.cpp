// The program itself on a platform made to fail: the environment breaks the real drawing
// layer underneath (OpenGL offered below 3.3 or without its core profile, no EGL driver at all),
// and the program writes the failure's line on standard error, the box's words with the technical
// cause behind them, as it shows its error box. Qt's offscreen platform stands in for a display.

#include "ChildProgram.h"
#include "XSession.h"

#include <CaseName.h>
#include <QStringList>
#include <chrono>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>

namespace {

using rows::PrintTo;

using ::testing::Eq;
using ::testing::MatchesRegex;

struct InjectedFailure
{
    const char *name;
    const char *variable;
    const char *value;
    const char *words; // the box's words, which start the line
    ::testing::Matcher<std::string> line;
};

// The complete lines of the program's standard error that start with words, from its start
// until one does or the time is up; the program is ended then (it waits in its error box).
QStringList linesStartingWith(const InjectedFailure &c)
{
    ChildProgramOptions options;
    for (const char *variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_MESSAGE_PATTERN"})
        options.environment.remove(QString::fromLatin1(variable));
    options.environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    options.environment.insert(QString::fromUtf8(c.variable), QString::fromUtf8(c.value));
    options.captureStandardError = true;
    ChildProgram program(QStringLiteral(BOXVIEWER_EXECUTABLE), {}, options);
    QStringList found;
    XSession::waitFor(
        [&] {
            const QString standardError = program.standardError();
            for (const QString &line : standardError.split(u'\n', Qt::SkipEmptyParts)) {
                if (line.startsWith(QString::fromUtf8(c.words)) &&
                    standardError.contains(line + u'\n'))
                    found << line;
            }
            return !found.isEmpty() || program.exited();
        },
        std::chrono::seconds(30));
    return found;
}

class FailureLine : public ::testing::TestWithParam<InjectedFailure>
{
};

TEST_P(FailureLine, GivesTheBoxsWordsAndTheCauseOnStandardError)
{
    const QStringList lines = linesStartingWith(GetParam());
    ASSERT_EQ(lines.size(), 1) << lines.join(u'\n').toStdString();
    EXPECT_THAT(lines.front().toStdString(), GetParam().line);
}

const InjectedFailure kInjectedFailures[] = {
    {"OpenGLBelow33", "MESA_GL_VERSION_OVERRIDE", "3.1", "Necessary since DirectX 6",
     Eq("Necessary since DirectX 6: eglCreateContext(OpenGL 3.3 core) failed: EGL_BAD_MATCH; "
        "OpenGL 3.1 offered, 3.3 core needed")},
    // The shading language capped: the version offered is 3.3 or more, but not in the
    // core profile, and the line must not read as if it were enough.
    {"NoCoreProfile", "MESA_GLSL_VERSION_OVERRIDE", "100", "Necessary since DirectX 6",
     MatchesRegex("Necessary since DirectX 6: eglCreateContext\\(OpenGL 3\\.3 core\\) failed: "
                  "EGL_BAD_MATCH; OpenGL [0-9]+\\.[0-9]+ offered without a core profile, "
                  "3\\.3 core needed")},
    {"CoreProfileBelow33", "MESA_GLSL_VERSION_OVERRIDE", "150", "Necessary since DirectX 6",
     MatchesRegex("Necessary since DirectX 6: eglCreateContext\\(OpenGL 3\\.3 core\\) failed: "
                  "EGL_BAD_MATCH; OpenGL [0-9]+\\.[0-9]+ offered, its core profile only 3\\.2; "
                  "3\\.3 core needed")},
    // No EGL driver is found: no display can be had at all.
    {"NoEglDriver", "__EGL_VENDOR_LIBRARY_FILENAMES", "/nonexistent/egl_vendor.json",
     "DirectDraw cannot be initialized",
     MatchesRegex("DirectDraw cannot be initialized: .*egl[A-Za-z]+ failed: EGL_[A-Z_]+")},
};

INSTANTIATE_TEST_SUITE_P(Platforms, FailureLine, ::testing::ValuesIn(kInjectedFailures),
                         CaseName());

} // namespace
