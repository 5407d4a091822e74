// The checked load on real files: every refusal of a file or of its entry point gives a cause
// of its own, and the loader's words name the file by its path, never by its descriptor.

#include <DamagedLibrary.h>
#include <ElfImage.h>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <link.h>
#include <loader/LibraryFile.h>
#include <loader/SharedLibrary.h>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

// C linkage keeps the name unmangled, so the library that defines it must declare it the same way
// or the program doesn't link.
extern "C" int entryPointProviderLoaded();

namespace {

using ::testing::AllOf;
using ::testing::EndsWith;
using ::testing::Eq;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;
using ::testing::Not;
using ::testing::StartsWith;

// Where the C library this test runs with lives.
std::string cLibraryPath()
{
    // dladdr returns 0 when it can't place the address, and dli_fname can be null. Both give an
    // empty path, because building a std::string from null is undefined.
    Dl_info info{};
    return dladdr(reinterpret_cast<void *>(&dlopen), &info) != 0 && info.dli_fname ? info.dli_fname
                                                                                   : "";
}

// The cause is matched against the file's own fault when fileRefused is set, and otherwise against
// the fault that the lookup of the entry point reports.
struct EntryCase
{
    const char *name;
    std::string path;
    bool fileRefused; // by the file's check, before the loader sees it
    ::testing::Matcher<std::string> cause;
};

// googletest finds this through the argument's namespace and prints the row's name; without it a
// failure would show the struct's raw bytes.
void PrintTo(const EntryCase &c, std::ostream *out)
{
    *out << c.name;
}

class EntryPoint : public ::testing::TestWithParam<EntryCase>
{
};

TEST_P(EntryPoint, IsRefusedWithACauseOfItsOwn)
{
    const EntryCase &c = GetParam();
    ASSERT_EQ(entryPointProviderLoaded(), 1) << "the borrowed entry point's library";
    loader::LibraryFile file(c.path);
    if (c.fileRefused) {
        EXPECT_FALSE(file.isSound());
        EXPECT_THAT(file.fault(), c.cause);
        return;
    }
    ASSERT_TRUE(file.isSound()) << file.fault();
    // The file is given away here, so its fault is read before this line and not after it.
    const loader::SharedLibrary library(std::move(file));
    // The library itself must load. Only then does a null from function() below speak of the entry
    // point and not of a failed open.
    ASSERT_TRUE(library.isOpen()) << library.error();
    std::string fault;
    EXPECT_EQ(library.function("Direct3DRMCreate", &fault), nullptr);
    EXPECT_THAT(fault, c.cause);
}

// Every row but AFunctionAmongData must get through the file's check and load. The C library
// serves as a library that loads but has no such symbol.
const EntryCase kEntryCases[] = {
    {"Data", BOXVIEWER_DATA_ENTRY_LIBRARY_PATH, false,
     Eq("Direct3DRMCreate is data, not a function")},
    {"ThreadLocalData", BOXVIEWER_THREAD_LOCAL_ENTRY_PATH, false,
     Eq("Direct3DRMCreate is thread-local data, not a function")},
    {"WithoutAType", BOXVIEWER_UNTYPED_ENTRY_PATH, false,
     Eq("Direct3DRMCreate is a symbol without a type, not a function")},
    {"AFunctionAmongData", BOXVIEWER_ENTRY_IN_DATA_PATH, true,
     MatchesRegex("symbol [0-9]+ \\(Direct3DRMCreate\\) is a function at 0x[0-9a-f]+, outside "
                  "the library's code")},
    {"DefinedInADependency", BOXVIEWER_ENTRY_BORROWER_PATH, false,
     AllOf(StartsWith("Direct3DRMCreate is defined outside it, in "),
           EndsWith("/libentry_point_provider.so"))},
    {"Missing", cLibraryPath(), false, Eq("no Direct3DRMCreate in it")},
};

// The row's name becomes the end of the test's name, as in
// Files/EntryPoint.IsRefusedWithACauseOfItsOwn/Data, so names must be unique and hold no spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(Files, EntryPoint, ::testing::ValuesIn(kEntryCases),
                         [](const auto &row) { return std::string(row.param.name); });

// The counterpart of the refusals: a function() that returned null for everything would pass all
// of them but fail here.
TEST(EntryPoint, OfTheRealLibraryIsItsOwnFunction)
{
    const loader::SharedLibrary library{loader::LibraryFile(BOXVIEWER_D3DRM_PATH)};
    ASSERT_TRUE(library.isOpen()) << library.error();
    std::string fault;
    EXPECT_NE(library.function("Direct3DRMCreate", &fault), nullptr) << fault;
}

// A copy of the real library, changed by change, in directory.
std::string copyOfTheRealLibrary(const QTemporaryDir &directory,
                                 const std::function<void(QByteArray &)> &change)
{
    // A copy of its own, so the change leaves later calls of realLibrary() alone.
    QByteArray bytes = realLibrary();
    change(bytes);
    const QString path = directory.filePath(QStringLiteral("libd3drm.so"));
    QFile file(path);
    // A failed open or a short write gives an empty path.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    // The file is closed, and so flushed, as this returns, before the caller opens the path. The
    // directory must outlive the path's use, since QTemporaryDir removes its contents when it
    // goes.
    return path.toStdString();
}

class MagicByte : public ::testing::TestWithParam<int>
{
};

// The file's check says so itself, before the loader could word it as it does.
TEST_P(MagicByte, OtherThanELFsIsNoELFFile)
{
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    // Flipping one bit always makes a different byte, 'E' (0x45) becoming 'e' (0x65), and keeps
    // the length, so the fault must give the real library's size.
    const std::string path = copyOfTheRealLibrary(
        directory, [](QByteArray &bytes) { bytes[GetParam()] = char(bytes[GetParam()] ^ 0x20); });
    const loader::LibraryFile file(path);
    EXPECT_FALSE(file.isSound());
    EXPECT_EQ(file.fault(), "not an ELF file (" + std::to_string(realLibrary().size()) + " bytes)");
}

INSTANTIATE_TEST_SUITE_P(EachOfTheFour, MagicByte,
                         ::testing::Values(EI_MAG0, EI_MAG1, EI_MAG2, EI_MAG3));

TEST(LoaderWords, NameTheFileByItsPathWhereverTheyNameIt)
{
    // A version the library needs from the C library that no C library has: the loader says
    // it is "required by" the file, which it knows by its descriptor's name.
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    const std::string path = copyOfTheRealLibrary(directory, [](QByteArray &bytes) {
        // "GLIBC_" is six characters long, so at + 6 is the first digit and GLIBC_2.2.5 becomes
        // GLIBC_9.2.5 without moving any other byte. A failed ASSERT_GE leaves only this lambda,
        // not the test.
        const qsizetype at = bytes.indexOf(QByteArrayLiteral("GLIBC_2.2.5"));
        ASSERT_GE(at, 0);
        bytes[at + 6] = '9';
    });
    loader::LibraryFile file(path);
    // The file's check has to accept the copy, or the words tested below would not be the
    // loader's.
    ASSERT_TRUE(file.isSound()) << file.fault();
    const loader::SharedLibrary library(std::move(file));
    ASSERT_FALSE(library.isOpen());
    EXPECT_THAT(library.error(),
                AllOf(HasSubstr("GLIBC_9.2.5"), HasSubstr("(required by " + path + ")"),
                      Not(HasSubstr("/proc/self/fd"))));
}

TEST(ThisMachine, IsKnownWithNoFileDescriptorLeft)
{
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
    rlimit none = limit;
    // A new descriptor must be below the soft limit, so with 0, 1 and 2 open none is left. The
    // hard limit stays, which lets the old soft limit be restored.
    none.rlim_cur = 3;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &none), 0);
    const int probe = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    // Saved at once, because later calls may overwrite errno.
    const int openError = errno;
    // Asked while the limit holds. Nothing is asserted until the limit is back, since a failed
    // ASSERT would return and leave the later tests without descriptors.
    const std::uint16_t machine = loader::machineOfThisCode();
    if (probe >= 0)
        ::close(probe);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &limit), 0);
    EXPECT_LT(probe, 0) << "a descriptor was still to be had";
    EXPECT_EQ(openError, EMFILE);
    ElfW(Ehdr) header{};
    const QByteArray real = realLibrary();
    ASSERT_GE(real.size(), qsizetype(sizeof header));
    // Copied byte by byte, so the array's alignment doesn't matter. The real library loads into
    // this process, so its header names the machine expected.
    for (std::size_t i = 0; i < sizeof header; ++i)
        reinterpret_cast<char *>(&header)[i] = real.at(qsizetype(i));
    EXPECT_EQ(machine, header.e_machine);
}

} // namespace
