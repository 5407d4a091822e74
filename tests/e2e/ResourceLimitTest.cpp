// The real program where the machine is short of what it needs: threads refused by the
// limit on a user's processes and threads. It runs on, or ends with exit status 1 and one
// line on standard error naming what failed and the limit that refused it; it neither hangs
// nor dies of a signal.

#include "ChildProgram.h"

#include <CaseName.h>
#include <QStringList>
#include <chrono>
#include <grp.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace {

using rows::PrintTo;
using namespace std::chrono_literals;

// A user nobody is: the limit on threads counts a user's threads on the whole machine,
// and holds nobody running as root.
constexpr uid_t kUnusedUser = 2147480000;

// The lines of what the program wrote on standard error that start with prefix.
QStringList linesStartingWith(const QString &standardError, const QString &prefix)
{
    QStringList found;
    for (const QString &line : standardError.split(u'\n', Qt::SkipEmptyParts))
        if (line.startsWith(prefix))
            found << line;
    return found;
}

struct ThreadLimitCase
{
    const char *name;
    rlim_t threads; // the user's processes and threads, the program's first thread among them
};

class ThreadLimit : public ::testing::TestWithParam<ThreadLimitCase>
{
};

// On the X server: Qt's connection needs a reader thread, and the accessibility bus one of
// its own, which Qt waits for; the view's set-up does not wait for the thread it could not
// have.
TEST_P(ThreadLimit, EndsTheProgramWithTheCauseWhenQtCannotHaveItsThreads)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        GTEST_SKIP() << "no X server: run under CTest, which starts one";
    }
    const rlim_t threads = GetParam().threads;
    ChildProgramOptions options;
    options.environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    options.captureStandardError = true;
    options.inChild = [threads] {
        const rlimit limit{threads, threads};
        if (setrlimit(RLIMIT_NPROC, &limit) != 0)
            _exit(126);
        if (getuid() == 0 &&
            (setgroups(0, nullptr) != 0 || setgid(kUnusedUser) != 0 || setuid(kUnusedUser) != 0))
            _exit(126);
    };
    ChildProgram program(QStringLiteral(BOXVIEWER_EXECUTABLE), {}, options);
    ASSERT_TRUE(program.started());
    ASSERT_TRUE(program.waitForExit(60s)) << "the program hangs";
    EXPECT_TRUE(program.exitedNormally()) << "killed by a signal";
    EXPECT_EQ(program.exitCode(), 1);
    const QStringList lines = linesStartingWith(program.standardError(), "boxviewer cannot");
    ASSERT_EQ(lines.size(), 1) << program.standardError().toStdString();
    EXPECT_EQ(lines.front().toStdString(),
              "boxviewer cannot go on: Qt could not start a thread it waits for (QThread::start: "
              "Thread creation error (Resource temporarily unavailable)); limits in force: this "
              "user's processes and threads limited to " +
                  std::to_string(threads) + " (ulimit -u)");
}

const ThreadLimitCase kThreadLimits[] = {
    {"NoThreadAtAll", 1},
    // The X connection's reader runs; the view's thread is refused, then the bus's.
    {"NoneBeyondTheXConnectionsReader", 2},
};

INSTANTIATE_TEST_SUITE_P(Limits, ThreadLimit, ::testing::ValuesIn(kThreadLimits), CaseName());

} // namespace
