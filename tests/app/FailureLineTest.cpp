// The program itself on a platform made to fail: the environment breaks the real drawing
// layer underneath (OpenGL offered below 3.3, no EGL driver at all), and the program writes
// the failure's line on standard error, the box's words with the technical cause behind
// them, as it shows its error box. Qt's offscreen platform stands in for a display.

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <chrono>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>

namespace {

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

void PrintTo(const InjectedFailure &c, std::ostream *os)
{
    *os << c.name;
}

// The lines of the program's standard error that start with words, from its start until
// one does or the time is up; the program is ended then.
QStringList linesStartingWith(const InjectedFailure &c)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QString::fromUtf8(c.variable), QString::fromUtf8(c.value));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(BOXVIEWER_EXECUTABLE), {});
    QStringList found;
    if (!program.waitForStarted(10'000))
        return found;
    QString standardError;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (found.isEmpty() && std::chrono::steady_clock::now() < until &&
           program.state() == QProcess::Running) {
        program.waitForReadyRead(100);
        standardError += QString::fromLocal8Bit(program.readAllStandardError());
        for (const QString &line : standardError.split(u'\n', Qt::SkipEmptyParts)) {
            if (line.startsWith(QString::fromUtf8(c.words)) && standardError.contains(line + '\n'))
                found << line;
        }
    }
    // It now waits in its error box.
    program.kill();
    program.waitForFinished(10'000);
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
    // No EGL driver is found: no display can be had at all.
    {"NoEglDriver", "__EGL_VENDOR_LIBRARY_FILENAMES", "/nonexistent/egl_vendor.json",
     "DirectDraw cannot be initialized",
     MatchesRegex("DirectDraw cannot be initialized: .*egl[A-Za-z]+ failed: EGL_[A-Z_]+")},
};

INSTANTIATE_TEST_SUITE_P(Platforms, FailureLine, ::testing::ValuesIn(kInjectedFailures),
                         [](const auto &row) { return std::string(row.param.name); });

} // namespace
