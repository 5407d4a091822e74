// A program started by a test never outlives it: not when the test ends it,
// and not when the test's own process is killed, as CTest does on a timeout.

#include "ChildProgram.h"

#include <QFile>
#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// Gone, or a zombie nobody has reaped yet: either way it runs no more.
bool running(long pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray fields = stat.readAll();
    const qsizetype close = fields.lastIndexOf(')');
    return close >= 0 && fields.mid(close + 2, 1) != "Z";
}

bool stopsRunning(long pid, std::chrono::milliseconds timeout)
{
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (running(pid)) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

TEST(ChildProgram, EndsWhenTheTestIsDoneWithIt)
{
    long pid = 0;
    {
        ChildProgram program(QStringLiteral("/bin/sleep"), {"600"});
        ASSERT_TRUE(program.started());
        pid = program.pid();
        EXPECT_TRUE(running(pid));
        EXPECT_FALSE(program.exited());
    }
    EXPECT_TRUE(stopsRunning(pid, 5s));
}

TEST(ChildProgram, DiesWithTheTestsProcess)
{
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const pid_t test = fork();
    ASSERT_GE(test, 0);
    if (test == 0) {
        // Stands in for a test that CTest kills: starts the program, reports
        // its pid and waits to be killed.
        close(pipeEnds[0]);
        ChildProgram program(QStringLiteral("/bin/sleep"), {"600"});
        const long pid = program.started() ? program.pid() : 0;
        if (write(pipeEnds[1], &pid, sizeof pid) != sizeof pid)
            _exit(1);
        pause();
        _exit(0);
    }
    close(pipeEnds[1]);
    long pid = 0;
    const bool reported = read(pipeEnds[0], &pid, sizeof pid) == sizeof pid;
    close(pipeEnds[0]);
    kill(test, SIGKILL);
    waitpid(test, nullptr, 0);
    ASSERT_TRUE(reported && pid > 0) << "the program did not start";
    EXPECT_TRUE(stopsRunning(pid, 5s)) << "pid " << pid << " outlived the killed test";
    if (running(pid))
        kill(static_cast<pid_t>(pid), SIGKILL);
}

TEST(ChildProgram, ReportsTheExitCodeAndWhatWentToStandardError)
{
    ChildProgramOptions options;
    options.captureStandardError = true;
    ChildProgram program(QStringLiteral("/bin/sh"), {"-c", "echo oops >&2; exit 3"}, options);
    ASSERT_TRUE(program.waitForExit(10s));
    EXPECT_TRUE(program.exitedNormally());
    EXPECT_EQ(program.exitCode(), 3);
    EXPECT_EQ(program.standardError(), "oops\n");
    EXPECT_EQ(program.standardError(), "oops\n") << "read again, the same";
}

TEST(ChildProgram, AProgramKilledByASignalDidNotExitNormally)
{
    ChildProgram program(QStringLiteral("/bin/sh"), {"-c", "kill -ABRT $$"});
    ASSERT_TRUE(program.waitForExit(10s));
    EXPECT_FALSE(program.exitedNormally());
}

} // namespace
