// The real driver loading its retained-mode library from a directory: a damaged file in
// its place is refused, without crashing or hanging, with one line on standard error.

#include <DamagedLibrary.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <condition_variable>
#include <display/EglDisplayDriver.h>
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <link.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using ::testing::Eq;
using ::testing::StartsWith;

// Loads through driver while watching for a hang: should the load block in opening a FIFO
// for more than a few seconds, the watch opens it for writing, which releases the reader,
// and records that it had to.
class WatchedLoad
{
public:
    // The load runs on the calling thread while a second thread keeps the time, because a thread
    // blocked in open cannot time itself out. The constructor returns only after that thread is
    // joined, so a finished WatchedLoad can be read without the lock.
    WatchedLoad(display::EglDisplayDriver &driver, const std::string &path)
    {
        std::thread watch([this, path] {
            std::unique_lock lock(m_mutex);
            // The predicate makes this return true at once if the load ended before the wait
            // began, and false only when five seconds pass with m_finished still unset.
            if (m_done.wait_for(lock, 5s, [this] { return m_finished; }))
                return;
            m_hung = true;
            // O_NONBLOCK keeps the watch itself from blocking: opening a FIFO for writing fails at
            // once when nobody is reading it. When the load is waiting in its open, this succeeds
            // and lets that open return, and the close then gives the reader an end of file.
            const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0)
                ::close(fd);
        });
        ::testing::internal::CaptureStderr();
        library = driver.loadRetainedMode();
        standardError = ::testing::internal::GetCapturedStderr();
        {
            std::lock_guard lock(m_mutex);
            // Set under the mutex, so the change cannot fall between the watch's test of the flag
            // and its going to sleep, where the notification would be lost.
            m_finished = true;
        }
        m_done.notify_one();
        // Needed before the locals and members that the watch uses can go, and it makes its write
        // to m_hung visible to hung().
        watch.join();
    }
    bool hung() const { return m_hung; }

    std::unique_ptr<display::RetainedLibrary> library;
    std::string standardError;

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    bool m_hung = false;
};

// One kind of damage and what the driver must say about it: reason is matched against the text
// after the path, without the closing newline.
struct DamageCase
{
    Damage damage;
    ::testing::Matcher<std::string> reason;
};

// GoogleTest finds this by argument-dependent lookup and prints the damage's name for a failing
// row instead of the bytes of the struct.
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
    display::EglDisplayDriver driver(directory.path());

    const WatchedLoad load(driver, path);

    EXPECT_FALSE(load.hung()) << "the load blocked until the FIFO was opened for writing";
    EXPECT_EQ(load.library, nullptr);
    const std::string prefix = "libd3drm.so not loaded: " + path + ": ";
    const std::string &line = load.standardError;
    // Asserted, not expected: the substr below throws if the line is shorter than the prefix.
    ASSERT_THAT(line, StartsWith(prefix));
    ASSERT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << line;
    ASSERT_EQ(line.back(), '\n');
    EXPECT_THAT(line.substr(prefix.size(), line.size() - prefix.size() - 1), GetParam().reason);
}

// Eq where the whole reason is known beforehand, StartsWith where only its opening is fixed here.
// The last row follows the pointer size of the test itself, since the other class is 32-bit for a
// 64-bit build and the reverse.
const DamageCase kDamageCases[] = {
    {Damage::Truncated,
     StartsWith("the file ends at byte 4096, inside the load segment of bytes ")},
    {Damage::Fifo, Eq("not a regular file but a FIFO")},
    {Damage::Directory, Eq("not a regular file but a directory")},
    {Damage::DataEntryPoint, Eq("Direct3DRMCreate is data, not a function")},
    {Damage::OtherMachine, StartsWith("built for ")},
    {Damage::OtherClass,
     StartsWith(sizeof(void *) == 8 ? "a 32-bit ELF file" : "a 64-bit ELF file")},
};

INSTANTIATE_TEST_SUITE_P(Kinds, DamagedLibraryLoad, ::testing::ValuesIn(kDamageCases),
                         [](const auto &row) { return std::string(damageName(row.param.damage)); });

TEST(LibraryLoad, AMissingLibraryIsRefusedWithTheSystemsReason)
{
    QTemporaryDir directory;
    display::EglDisplayDriver driver(directory.path());
    const WatchedLoad load(driver, directory.filePath("libd3drm.so").toStdString());
    EXPECT_EQ(load.library, nullptr);
    EXPECT_EQ(load.standardError,
              "libd3drm.so not loaded: " + directory.filePath("libd3drm.so").toStdString() +
                  ": cannot be opened: No such file or directory\n");
}

TEST(LibraryLoad, AControlCharacterInThePathCannotBreakTheLine)
{
    QTemporaryDir parent;
    // A newline is legal in a file name here; the message must show it as '?' so that the report
    // stays one line.
    const QString directory = parent.filePath("two\nlines");
    ASSERT_TRUE(QDir().mkdir(directory));
    display::EglDisplayDriver driver(directory);
    const WatchedLoad load(driver, (directory + "/libd3drm.so").toStdString());
    EXPECT_EQ(load.standardError, "libd3drm.so not loaded: " + parent.path().toStdString() +
                                      "/two?lines/libd3drm.so: cannot be opened: No such file or "
                                      "directory\n");
}

// The objects loaded now whose file is the one at path (the same inode).
int loadedObjectsOf(const std::string &path)
{
    struct stat wanted
    {
    };
    // A missing file gives -1, not 0, so an expectation of 0 also proves that the file is still
    // there to compare with.
    if (::stat(path.c_str(), &wanted) != 0)
        return -1;
    struct Search
    {
        struct stat wanted;
        int found = 0;
    } search{wanted};
    // The callback is a plain C function pointer, so the lambda captures nothing and reaches its
    // state through data. Returning 0 carries the walk on to the next object.
    dl_iterate_phdr(
        [](dl_phdr_info *info, std::size_t, void *data) {
            auto &s = *static_cast<Search *>(data);
            struct stat object
            {
            };
            // The main program is listed with an empty name and is passed over. Comparing device
            // and inode counts the file however its path is spelled.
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
    // Closing writes out what QFile still buffers; without it the driver could meet a file cut
    // short.
    copy.close();
    display::EglDisplayDriver driver(directory.path());

    WatchedLoad load(driver, path.toStdString());

    EXPECT_EQ(load.standardError, "");
    ASSERT_NE(load.library, nullptr);
    // The name the loader keeps for it (which stack traces and dladdr give) is this file.
    EXPECT_EQ(loadedObjectsOf(path.toStdString()), 1);
    IDirect3DRM *root = nullptr;
    ASSERT_EQ(load.library->Direct3DRMCreate(&root), D3DRM_OK);
    ASSERT_NE(root, nullptr);
    // The root's code lives in the library, so it must be released before the reset below unloads
    // it.
    root->Release();
    load.library.reset();
    EXPECT_EQ(loadedObjectsOf(path.toStdString()), 0) << "unloaded with the driver's library";
}

} // namespace
