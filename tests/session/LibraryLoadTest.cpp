// The real driver loading its retained-mode library from a directory: a damaged file in
// its place is refused, without crashing or hanging, and the session that asked writes the
// reason as one line on standard error.

#include <DamagedLibrary.h>
#include <EglDisplayDriver.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <condition_variable>
#include <dlfcn.h>
#include <fcntl.h>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <link.h>
#include <mutex>
#include <optional>
#include <session/DisplayError.h>
#include <session/DisplaySession.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using ::testing::Eq;
using ::testing::StartsWith;
// What the driver's loading step gives: the library, or why it refused it.
using Loaded = display::StepResult<std::unique_ptr<display::RetainedLibrary>>;

// Runs load while watching for a hang: should it block in opening a FIFO for more than a
// few seconds, the watch opens it for writing, which releases the reader, and records that
// it had to. What load writes on standard error is kept.
class WatchedLoad
{
public:
    WatchedLoad(const std::string &path, const std::function<void()> &load)
    {
        std::thread watch([this, path] {
            std::unique_lock lock(m_mutex);
            if (m_done.wait_for(lock, 5s, [this] { return m_finished; }))
                return;
            m_hung = true;
            const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0)
                ::close(fd);
        });
        ::testing::internal::CaptureStderr();
        load();
        standardError = ::testing::internal::GetCapturedStderr();
        {
            std::lock_guard lock(m_mutex);
            m_finished = true;
        }
        m_done.notify_one();
        watch.join();
    }
    bool hung() const { return m_hung; }

    std::string standardError;

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    bool m_hung = false;
};

// A display session on the real driver, loading from directory, opened without a window:
// the library is its first step, so a refused one ends it before anything else is made.
// The driver's cause and the error's message, as the session reported them.
struct RefusedOpen
{
    explicit RefusedOpen(const QString &directory)
    {
        display::DisplaySession session(std::make_unique<display::EglDisplayDriver>(directory));
        try {
            session.open(nullptr, 64, 48, true);
            opened = true;
        } catch (const display::DisplayError &error) {
            message = error.what();
            cause = error.cause();
        }
    }
    bool opened = false;
    std::string message;
    std::string cause;
};

struct DamageCase
{
    Damage damage;
    ::testing::Matcher<std::string> reason;
};

void PrintTo(const DamageCase &c, std::ostream *out)
{
    *out << damageName(c.damage);
}

class DamagedLibraryLoad : public ::testing::TestWithParam<DamageCase>
{
};

TEST_P(DamagedLibraryLoad, IsRefusedWithItsReasonInOneLine)
{
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    const std::string path = directory.filePath("libd3drm.so").toStdString();
    ASSERT_TRUE(makeDamagedLibrary(GetParam().damage, QString::fromStdString(path)));

    std::optional<RefusedOpen> refused;
    const WatchedLoad load(path, [&] { refused.emplace(directory.path()); });

    EXPECT_FALSE(load.hung()) << "the load blocked until the FIFO was opened for writing";
    EXPECT_FALSE(refused->opened);
    EXPECT_EQ(refused->message, "libd3drm.so not loaded") << "the box's words";
    const std::string prefix = "libd3drm.so not loaded: " + path + ": ";
    const std::string &line = load.standardError;
    ASSERT_THAT(line, StartsWith(prefix));
    ASSERT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << line;
    ASSERT_EQ(line.back(), '\n');
    const std::string reason = line.substr(prefix.size(), line.size() - prefix.size() - 1);
    EXPECT_THAT(reason, GetParam().reason);
    EXPECT_EQ(refused->cause, path + ": " + reason)
        << "the cause the view's tooltip gives is the line's";
}

const DamageCase kDamageCases[] = {
    {Damage::Truncated, StartsWith("cut short at 4096 bytes, inside the load segment of ")},
    {Damage::Fifo, Eq("not a regular file but a FIFO")},
    {Damage::Directory, Eq("not a regular file but a directory")},
    // Sound in itself, but another library than the one built with the program; its
    // entry point's own refusal is the loader's (tests/loader).
    {Damage::DataEntryPoint,
     Eq("not the library this program was built with: its code or tables differ")},
    {Damage::OtherMachine, StartsWith("built for ")},
    {Damage::OtherClass,
     StartsWith(sizeof(void *) == 8 ? "a 32-bit ELF file" : "a 64-bit ELF file")},
};

INSTANTIATE_TEST_SUITE_P(Kinds, DamagedLibraryLoad, ::testing::ValuesIn(kDamageCases),
                         [](const auto &row) { return std::string(damageName(row.param.damage)); });

TEST(LibraryLoad, AMissingLibraryIsRefusedWithTheSystemsReason)
{
    QTemporaryDir directory;
    const std::string path = directory.filePath("libd3drm.so").toStdString();
    const WatchedLoad load(path, [&] { RefusedOpen refused(directory.path()); });
    EXPECT_EQ(load.standardError, "libd3drm.so not loaded: " + path +
                                      ": cannot be opened: No such file or directory\n");
}

TEST(LibraryLoad, AControlCharacterInThePathCannotBreakTheLine)
{
    QTemporaryDir parent;
    const QString directory = parent.filePath("two\nlines");
    ASSERT_TRUE(QDir().mkdir(directory));
    std::optional<RefusedOpen> refused;
    const WatchedLoad load((directory + "/libd3drm.so").toStdString(),
                           [&] { refused.emplace(directory); });
    const std::string cause = parent.path().toStdString() +
                              "/two?lines/libd3drm.so: cannot be opened: No such file or directory";
    EXPECT_EQ(load.standardError, "libd3drm.so not loaded: " + cause + "\n");
    EXPECT_EQ(refused->cause, cause) << "nor the tooltip";
}

TEST(LibraryLoad, TheDriverSaysWhyAndLeavesTheLineToTheSession)
{
    QTemporaryDir directory;
    display::EglDisplayDriver driver(directory.path());
    std::optional<Loaded> library;
    const WatchedLoad load(directory.filePath("libd3drm.so").toStdString(),
                           [&] { library.emplace(driver.loadRetainedMode()); });
    ASSERT_FALSE(*library);
    EXPECT_EQ(library->failure().cause, directory.filePath("libd3drm.so").toStdString() +
                                            ": cannot be opened: No such file or directory");
    EXPECT_EQ(load.standardError, "");
}

// The objects loaded now whose file is the one at path (the same inode).
int loadedObjectsOf(const std::string &path)
{
    struct stat wanted
    {
    };
    if (::stat(path.c_str(), &wanted) != 0)
        return -1;
    struct Search
    {
        struct stat wanted;
        int found = 0;
    } search{wanted};
    dl_iterate_phdr(
        [](dl_phdr_info *info, std::size_t, void *data) {
            auto &s = *static_cast<Search *>(data);
            struct stat object
            {
            };
            if (info->dlpi_name && *info->dlpi_name && ::stat(info->dlpi_name, &object) == 0 &&
                object.st_dev == s.wanted.st_dev && object.st_ino == s.wanted.st_ino)
                ++s.found;
            return 0;
        },
        &search);
    return search.found;
}

TEST(LibraryLoad, TheRealLibraryLoadsSilentlyUnderItsOwnNameAndMakesARoot)
{
    QTemporaryDir directory;
    const QString path = directory.filePath("libd3drm.so");
    QFile copy(path);
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    ASSERT_EQ(copy.write(realLibrary()), realLibrary().size());
    copy.close();
    display::EglDisplayDriver driver(directory.path());

    std::optional<Loaded> loaded;
    const WatchedLoad load(path.toStdString(), [&] { loaded.emplace(driver.loadRetainedMode()); });

    EXPECT_EQ(load.standardError, "");
    ASSERT_TRUE(*loaded) << loaded->failure().cause;
    std::unique_ptr<display::RetainedLibrary> library = std::move(**loaded);
    ASSERT_NE(library, nullptr);
    // The name the loader keeps for it (which stack traces and dladdr give) is this file.
    EXPECT_EQ(loadedObjectsOf(path.toStdString()), 1);
    IDirect3DRM *root = nullptr;
    ASSERT_EQ(library->Direct3DRMCreate(&root), D3DRM_OK);
    ASSERT_NE(root, nullptr);
    root->Release();
    library.reset();
    EXPECT_EQ(loadedObjectsOf(path.toStdString()), 0) << "unloaded with the driver's library";
}

TEST(LibraryLoad, AnObjectLoadedEarlierThroughTheSameDescriptorIsNotTakenForTheLibrary)
{
    // The C library is refused for want of the entry point, but stays loaded under the name
    // it was opened by, a descriptor's number that is free again for the next file.
    Dl_info info{};
    ASSERT_NE(dladdr(reinterpret_cast<void *>(&dlopen), &info), 0);
    const QString libc = QString::fromLocal8Bit(info.dli_fname);
    display::EglDisplayDriver cLibrary(libc.left(libc.lastIndexOf('/')),
                                       libc.mid(libc.lastIndexOf('/') + 1).toStdString(),
                                       std::nullopt);
    const Loaded refused = cLibrary.loadRetainedMode();
    ASSERT_FALSE(refused);
    ASSERT_THAT(refused.failure().cause, ::testing::EndsWith("no Direct3DRMCreate in it"));

    QTemporaryDir directory;
    QFile copy(directory.filePath("libd3drm.so"));
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    ASSERT_EQ(copy.write(realLibrary()), realLibrary().size());
    copy.close();
    display::EglDisplayDriver driver(directory.path());
    Loaded library = driver.loadRetainedMode();
    ASSERT_TRUE(library) << library.failure().cause;
    ASSERT_NE(*library, nullptr);
    IDirect3DRM *root = nullptr;
    ASSERT_EQ((*library)->Direct3DRMCreate(&root), D3DRM_OK);
    ASSERT_NE(root, nullptr);
    root->Release();
}

// Two views in one process each load the library: the loader finds the second load's file
// already loaded (under the first one's descriptor name) and that is the same file, no other.
TEST(LibraryLoad, TheSameLibraryLoadsForASecondViewWhileTheFirstHoldsIt)
{
    QTemporaryDir directory;
    QFile copy(directory.filePath("libd3drm.so"));
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    ASSERT_EQ(copy.write(realLibrary()), realLibrary().size());
    copy.close();
    display::EglDisplayDriver first(directory.path());
    display::EglDisplayDriver second(directory.path());
    Loaded held = first.loadRetainedMode();
    ASSERT_TRUE(held) << held.failure().cause;
    ASSERT_NE(*held, nullptr);
    for (int view = 0; view < 3; ++view) {
        Loaded library = second.loadRetainedMode();
        ASSERT_TRUE(library) << "view " << view << ": " << library.failure().cause;
        ASSERT_NE(*library, nullptr);
        IDirect3DRM *root = nullptr;
        ASSERT_EQ((*library)->Direct3DRMCreate(&root), D3DRM_OK);
        ASSERT_NE(root, nullptr);
        root->Release();
    }
}

} // namespace
