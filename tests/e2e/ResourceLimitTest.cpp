// The real program where the machine is short of what it needs: threads refused by the
// limit on a user's processes and threads, a full disk under Mesa's shader cache, an address
// space too small for the drawing driver. It runs on, or fails with one line on standard
// error naming what failed and the limit that refused it; it neither hangs nor dies of a
// signal.

#include "ChildProgram.h"
#include "ViewerLayout.h"
#include "XSession.h"

#include <CaseName.h>
#include <QDir>
#include <QStringList>
#include <QTemporaryDir>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <gmock/gmock.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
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

// A file system of 64 KiB, full, mounted in a mount namespace the calling process takes for
// its own (within a user namespace of its own unless it runs as root, whose ids maps are
// given). Between fork and exec: system calls only.
struct FullFileSystem
{
    std::string directory;
    std::string uidMap; // "0 <uid> 1", for a user namespace
    std::string gidMap;

    explicit FullFileSystem(std::string at)
        : directory(std::move(at)), uidMap("0 " + std::to_string(getuid()) + " 1"),
          gidMap("0 " + std::to_string(getgid()) + " 1")
    {
    }

    // 0, or the errno of the step that failed.
    int mountHere() const
    {
        if (getuid() != 0) {
            if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0 ||
                !write("/proc/self/setgroups", "deny") || !write("/proc/self/uid_map", uidMap) ||
                !write("/proc/self/gid_map", gidMap))
                return errno;
        } else if (unshare(CLONE_NEWNS) != 0) {
            return errno;
        }
        // Nothing of this namespace's mounts reaches the machine's.
        if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", directory.c_str(), "tmpfs", 0, "size=64k") != 0)
            return errno;
        const std::string fill = directory + "/fill";
        const int fd = open(fill.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0)
            return errno;
        static const char block[4096] = {};
        while (::write(fd, block, sizeof block) > 0) {
        }
        const int full = errno;
        close(fd);
        return full == ENOSPC ? 0 : full;
    }

    // Whether it can be had here, tried in a child of its own; why not, otherwise.
    std::string cannotMount() const
    {
        const pid_t child = fork();
        if (child == 0)
            _exit(mountHere());
        int status = 0;
        if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
            return "the trial did not end";
        return WEXITSTATUS(status) == 0 ? std::string() : std::strerror(WEXITSTATUS(status));
    }

private:
    static bool write(const char *path, const std::string &text)
    {
        const int fd = open(path, O_WRONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        const bool written = ::write(fd, text.data(), text.size()) == ssize_t(text.size());
        close(fd);
        return written;
    }
};

// Where the cache is, as the program's user has it: where MESA_SHADER_CACHE_DIR says, or
// under the home directory's .cache.
enum class CachePlace
{
    Named,
    Home,
};

struct FullDiskCase
{
    const char *name;
    CachePlace place;
};

class FullDisk : public ::testing::TestWithParam<FullDiskCase>
{
};

// The home directory as Mesa finds it: the password database's.
std::string passwordHome()
{
    const passwd *entry = getpwuid(getuid());
    return entry && entry->pw_dir ? entry->pw_dir : "";
}

// Mesa maps its cache's index from a file there; written on a full file system, that kills
// the program (SIGBUS). It goes without the cache, says so once, and draws the box.
TEST_P(FullDisk, CostsTheShaderCacheNotTheProgram)
{
    using namespace viewer;
    const std::unique_ptr<XSession> x = XSession::open();
    ASSERT_TRUE(x) << "no X server with XTest at $DISPLAY";
    QTemporaryDir place;
    ASSERT_TRUE(place.isValid());
    ChildProgramOptions options;
    options.environment.remove(QStringLiteral("MESA_SHADER_CACHE_DISABLE"));
    std::string directory;
    if (GetParam().place == CachePlace::Named) {
        ASSERT_TRUE(QDir(place.path()).mkdir(QStringLiteral("full")));
        directory = place.path().toStdString() + "/full";
        options.environment.insert(QStringLiteral("MESA_SHADER_CACHE_DIR"),
                                   QString::fromStdString(directory));
    } else {
        // Only the program's mount namespace sees the full file system over it.
        if (getuid() != 0) {
            GTEST_SKIP() << "run as root only: a user namespace's root has a home of its own";
        }
        directory = passwordHome() + "/.cache";
        if (!QDir(QString::fromStdString(directory)).exists()) {
            GTEST_SKIP() << "no " << directory << " to mount over";
        }
        options.environment.remove(QStringLiteral("MESA_SHADER_CACHE_DIR"));
        options.environment.remove(QStringLiteral("XDG_CACHE_HOME"));
    }
    const FullFileSystem full(directory);
    if (const std::string why = full.cannotMount(); !why.empty()) {
        GTEST_SKIP() << "no tmpfs can be mounted here: " << why;
    }
    options.captureStandardError = true;
    options.inChild = [&full] {
        if (full.mountHere() != 0)
            _exit(125);
    };
    ChildProgram program(QStringLiteral(BOXVIEWER_EXECUTABLE), {}, options);
    ASSERT_TRUE(program.started());
    const auto window = x->findWindow(QStringLiteral("Form1"), 20s, program.pid());
    ASSERT_TRUE(window) << "the main window did not appear: "
                        << program.standardError().toStdString();
    const QPoint origin = x->clientOrigin(*window);
    ASSERT_TRUE(XSession::waitFor([&] { return shownInitialised(*x, origin); }, 20s))
        << program.standardError().toStdString();
    const QImage black = x->grab(origin + kView, kViewSize);
    x->click(origin + kButtonCentre);
    ASSERT_TRUE(XSession::waitFor([&] { return x->grab(origin + kView, kViewSize) != black; }, 10s))
        << "Render + Flip changed nothing";
    EXPECT_TRUE(isGrey(x->grab(origin + kView + QPoint(230, 355), {1, 1}).pixel(0, 0), kLitGrey))
        << "the box's lit front";
    EXPECT_FALSE(program.exited()) << program.standardError().toStdString();
    EXPECT_EQ(linesStartingWith(program.standardError(), "Mesa's shader cache"),
              QStringList{QString::fromStdString(
                  "Mesa's shader cache is off for this run: the file system of " + directory +
                  "/mesa_shader_cache has 0 KiB free, 4096 KiB needed")});
}

const FullDiskCase kFullDisks[] = {
    {"WhereMesaShaderCacheDirSays", CachePlace::Named},
    {"UnderTheHomeDirectory", CachePlace::Home},
};

INSTANTIATE_TEST_SUITE_P(Places, FullDisk, ::testing::ValuesIn(kFullDisks), CaseName());

struct MemoryLimitCase
{
    const char *name;
    rlim_t addressSpaceKiB;
    // A variable set to break the driver otherwise; none when null.
    const char *variable;
    const char *value;
    const char *words; // the box's words, which start the line
    const char *line;  // a regular expression
};

class MemoryLimit : public ::testing::TestWithParam<MemoryLimitCase>
{
};

// The driver takes some 200 MiB of address space to load: under a limit that leaves less,
// its loader says only that no file could be opened, and the line adds the limit and what
// was left of it; a refusal that memory does not explain (a version the driver lacks) is
// left in its own words. Qt's offscreen platform, which starts no thread of its own, stands
// in for a display.
TEST_P(MemoryLimit, TheFailuresLineNamesTheLimitWhereMemoryMayBeWhy)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer's shadow memory takes more address space than any limit "
                    "that leaves the program room to start";
#endif
    const MemoryLimitCase &c = GetParam();
    ChildProgramOptions options;
    for (const char *variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_MESSAGE_PATTERN"})
        options.environment.remove(QString::fromLatin1(variable));
    options.environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    if (c.variable)
        options.environment.insert(QString::fromUtf8(c.variable), QString::fromUtf8(c.value));
    options.captureStandardError = true;
    const rlim_t bytes = c.addressSpaceKiB * 1024;
    options.inChild = [bytes] {
        const rlimit limit{bytes, RLIM_INFINITY};
        if (setrlimit(RLIMIT_AS, &limit) != 0)
            _exit(126);
    };
    ChildProgram program(QStringLiteral(BOXVIEWER_EXECUTABLE), {}, options);
    ASSERT_TRUE(program.started());
    QStringList lines;
    // The program waits in its error box once it has said why.
    XSession::waitFor(
        [&] {
            const QString said = program.standardError();
            lines = linesStartingWith(said, QString::fromUtf8(c.words));
            return (!lines.isEmpty() && said.contains(lines.front() + u'\n')) || program.exited();
        },
        30s);
    ASSERT_EQ(lines.size(), 1) << program.standardError().toStdString();
    EXPECT_THAT(lines.front().toStdString(), ::testing::MatchesRegex(c.line));
    EXPECT_FALSE(program.exited()) << "the program goes on, its view failed";
}

const MemoryLimitCase kMemoryLimits[] = {
    {"TooLittleForTheDriver", 256000, nullptr, nullptr, "DirectDraw",
     "DirectDraw cannot be initialized: .*eglInitialize failed: EGL_[A-Z_]+; the driver may "
     "lack the memory to load: the address space is limited to 256000 KiB \\(ulimit -v\\), "
     "[0-9]+ KiB of it free"},
    {"AVersionRefusedIsNoMatterOfMemory", 1048576, "MESA_GL_VERSION_OVERRIDE", "3.1",
     "Necessary since DirectX 6",
     "Necessary since DirectX 6: eglCreateContext\\(OpenGL 3\\.3 core\\) failed: "
     "EGL_BAD_MATCH; OpenGL 3\\.1 offered, 3\\.3 core needed"},
};

INSTANTIATE_TEST_SUITE_P(Limits, MemoryLimit, ::testing::ValuesIn(kMemoryLimits), CaseName());

} // namespace
