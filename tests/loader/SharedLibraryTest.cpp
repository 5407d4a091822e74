// The checked load on real files: every refusal of a file or of its entry point gives a cause
// of its own, and the loader's words name the file by its path, never by its descriptor.

#include <CaseName.h>
#include <DamagedLibrary.h>
#include <ElfDigest.h>
#include <ElfImage.h>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <link.h>
#include <loader/LibraryFile.h>
#include <loader/SharedLibrary.h>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

// Drives the load in its two stages: a LibraryFile judges what lies at a path, and is then moved
// into a SharedLibrary, which opens it and looks the entry point up. One table feeds the lookup
// with libraries that pass the first stage but have no usable entry point; another feeds the first
// stage with whatever its rows put into a fresh temporary directory, altered copies of the real
// library among them. The digest expected there is computed from the real library's bytes in
// memory. The last test lowers the descriptor limit of the whole process and has to put it back.
extern "C" int entryPointProviderLoaded();

namespace {

using rows::PrintTo;
using ::testing::AllOf;
using ::testing::EndsWith;
using ::testing::Eq;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

// Where the C library this test runs with lives.
std::string cLibraryPath()
{
    // dladdr returns 0 when it finds no object holding the address. That and a null name both give
    // an empty path, since a std::string must not be built from a null pointer.
    Dl_info info{};
    return dladdr(reinterpret_cast<void *>(&dlopen), &info) != 0 && info.dli_fname ? info.dli_fname
                                                                                   : "";
}

struct EntryCase
{
    const char *name;
    std::string path;
    ::testing::Matcher<std::string> cause;
};

// googletest finds this overload by the argument's type and prints a failing row by its name.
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
    // No digest is given, so a library other than the real one can pass here. This and the next
    // assertion make sure that the refusal comes from the lookup and not from an earlier stage.
    ASSERT_TRUE(file.isSound()) << file.fault();
    // The library takes the file over; file is not to be used after this.
    const loader::SharedLibrary library(std::move(file));
    ASSERT_TRUE(library.isOpen()) << library.error();
    std::string fault;
    EXPECT_EQ(library.function("Direct3DRMCreate", &fault), nullptr);
    EXPECT_THAT(fault, c.cause);
}

// The borrowed entry point's cause is matched by its start and its end only, because the directory
// between them depends on where the tests were built. The C library serves as a loadable library
// that lacks the function.
const EntryCase kEntryCases[] = {
    {"Data", BOXVIEWER_DATA_ENTRY_LIBRARY_PATH, Eq("Direct3DRMCreate is data, not a function")},
    {"ThreadLocalData", BOXVIEWER_THREAD_LOCAL_ENTRY_PATH,
     Eq("Direct3DRMCreate is thread-local data, not a function")},
    {"WithoutAType", BOXVIEWER_UNTYPED_ENTRY_PATH,
     Eq("Direct3DRMCreate is a symbol without a type, not a function")},
    {"DefinedInADependency", BOXVIEWER_ENTRY_BORROWER_PATH,
     AllOf(StartsWith("Direct3DRMCreate is defined outside it, in "),
           EndsWith("/libentry_point_provider.so"))},
    {"Missing", cLibraryPath(), Eq("no Direct3DRMCreate in it")},
};

INSTANTIATE_TEST_SUITE_P(Files, EntryPoint, ::testing::ValuesIn(kEntryCases),
                         [](const auto &row) { return std::string(row.param.name); });

// The counterpart of the refusals above: the same lookup has to succeed on the real library, or a
// lookup that refuses everything would pass.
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
    QByteArray bytes = realLibrary();
    change(bytes);
    const QString path = directory.filePath(QStringLiteral("libd3drm.so"));
    QFile file(path);
    // A failed open or a short write gives an empty path, which no caller can take for the copy's.
    // On success the file is closed, and so flushed, as the function returns, before the caller
    // can read it.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path.toStdString();
}

std::string realDigest()
{
    const QByteArray real = realLibrary();
    return loader::loadedBytesDigest(
               [&](std::uint64_t offset, void *out, std::size_t size) {
                   // The offset is tested first because the subtraction is unsigned. With 100
                   // bytes, offset 90 and size 20 are refused as 20 > 10; offset 120 would wrap
                   // 100 - 120 round to a huge number and let the read through.
                   if (offset > std::uint64_t(real.size()) || size > real.size() - offset)
                       return false;
                   std::memcpy(out, real.constData() + offset, size);
                   return true;
               },
               std::uint64_t(real.size()))
        .value_or("");
}

// Makes what lies at path in directory; false when it cannot.
using MakeAt = std::function<bool(const QTemporaryDir &directory, const std::string &path)>;

MakeAt realLibraryChangedBy(const std::function<void(QByteArray &)> &change)
{
    return [change](const QTemporaryDir &directory, const std::string &path) {
        // True only when the copy was written and lies where the test looks: both build the path
        // from the same file name, so a change to one name must be made to the other.
        return copyOfTheRealLibrary(directory, change) == path;
    };
}

bool bindSocket(const std::string &path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Equality is refused too, to leave room for the terminating zero that the copy below takes
    // along: in an array of 108 bytes a path of 107 fits and one of 108 does not.
    if (path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // The socket's file stays when its descriptor is closed.
    const bool bound =
        ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    ::close(fd);
    return bound;
}

struct FileCase
{
    const char *name;
    MakeAt make;
    bool withDigest;   // the real library's, as the program expects it
    const char *fault; // empty: sound
};

class LibraryFileWords : public ::testing::TestWithParam<FileCase>
{
};

// What lies where the library should, word for word, with the real library's digest
// expected as the program expects it.
TEST_P(LibraryFileWords, SayWhatIsWrongWithTheFile)
{
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    const std::string path = directory.filePath(QStringLiteral("libd3drm.so")).toStdString();
    ASSERT_TRUE(GetParam().make(directory, path));
    const std::string digest = realDigest();
    // realDigest gives an empty string when no digest can be made; stopping here keeps that from
    // being passed on as the expected digest.
    ASSERT_EQ(digest.size(), 64u);
    const loader::LibraryFile file(path,
                                   GetParam().withDigest ? std::optional(digest) : std::nullopt);
    EXPECT_EQ(file.fault(), GetParam().fault);
    // The two answers must agree: a file is sound exactly when its fault is empty.
    EXPECT_EQ(file.isSound(), std::string(GetParam().fault).empty());
}

// Making nothing counts as success, so the test goes on with a path where no file exists.
const MakeAt kNothing = [](const QTemporaryDir &, const std::string &) { return true; };

const FileCase kFileCases[] = {
    {"TheRealLibrary", realLibraryChangedBy([](QByteArray &) {}), true, ""},
    {"Missing", kNothing, true, "cannot be opened: No such file or directory"},
    {"ALinkToItself",
     [](const QTemporaryDir &, const std::string &path) {
         return ::symlink(path.c_str(), path.c_str()) == 0;
     },
     true, "cannot be opened: Too many levels of symbolic links"},
    {"ADirectory",
     [](const QTemporaryDir &, const std::string &path) {
         return ::mkdir(path.c_str(), 0755) == 0;
     },
     true, "not a regular file but a directory"},
    {"AFifo",
     [](const QTemporaryDir &, const std::string &path) {
         return ::mkfifo(path.c_str(), 0644) == 0;
     },
     true, "not a regular file but a FIFO"},
    // A socket cannot be opened at all: what it is says more than the error.
    {"ASocket", [](const QTemporaryDir &, const std::string &path) { return bindSocket(path); },
     true, "not a regular file but a socket"},
    {"ALinkToADevice",
     [](const QTemporaryDir &, const std::string &path) {
         // The link is followed: the cause names the kind of its target, not the link.
         return ::symlink("/dev/null", path.c_str()) == 0;
     },
     true, "not a regular file but a character device"},
    {"AScript",
     [](const QTemporaryDir &, const std::string &path) {
         QFile file(QString::fromStdString(path));
         return file.open(QIODevice::WriteOnly) && file.write("#!/bin/sh\nexit 0\n") == 17;
     },
     true, "not an ELF file (17 bytes)"},
    // Damaged where only the digest sees it: a byte of its tables (in the first load segment,
    // past the headers), the dynamic section's place among the program headers.
    {"AByteOfItsTablesChanged",
     realLibraryChangedBy([](QByteArray &bytes) { bytes[2000] = char(bytes[2000] ^ 0x10); }), true,
     "not the library this program was built with: its code or tables differ"},
    {"ItsDynamicSectionMoved", realLibraryChangedBy([](QByteArray &bytes) {
         ElfW(Ehdr) header{};
         std::memcpy(&header, bytes.constData(), sizeof header);
         for (int i = 0; i < header.e_phnum; ++i) {
             ElfW(Phdr) segment{};
             char *at = bytes.data() + header.e_phoff + i * sizeof segment;
             std::memcpy(&segment, at, sizeof segment);
             if (segment.p_type == PT_DYNAMIC)
                 segment.p_vaddr += 0x40000000;
             // The header is changed in a local copy and written back, as its place in the byte
             // array need not be aligned for the type. Headers of other kinds go back unchanged.
             std::memcpy(at, &segment, sizeof segment);
         }
     }),
     true, "not the library this program was built with: its code or tables differ"},
    {"AnotherLibrary",
     [](const QTemporaryDir &, const std::string &path) {
         return QFile::copy(BOXVIEWER_DATA_ENTRY_LIBRARY_PATH, QString::fromStdString(path));
     },
     true, "not the library this program was built with: its code or tables differ"},
    // Without a digest, the caller vouches for the file's tables.
    {"AnotherLibraryWithNoDigestExpected",
     [](const QTemporaryDir &, const std::string &path) {
         // The same file as in the row above, now taken: only the missing digest makes the
         // difference.
         return QFile::copy(BOXVIEWER_DATA_ENTRY_LIBRARY_PATH, QString::fromStdString(path));
     },
     false, ""},
};

INSTANTIATE_TEST_SUITE_P(Files, LibraryFileWords, ::testing::ValuesIn(kFileCases), CaseName());

// The parameter is the index of the identification byte to change.
class MagicByte : public ::testing::TestWithParam<int>
{
};

// The file's check says so itself, before the loader could word it as it does.
TEST_P(MagicByte, OtherThanELFsIsNoELFFile)
{
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    // Flipping bit 0x20 changes whichever byte is chosen: 0x7F becomes 0x5F, and 'E' becomes 'e'.
    // The length stays, so the cause gives the real library's size.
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
        const qsizetype at = bytes.indexOf(QByteArrayLiteral("GLIBC_2.2.5"));
        ASSERT_GE(at, 0);
        // Index 6 is the first digit after "GLIBC_", so 2.2.5 becomes 9.2.5. Replacing one
        // character keeps the length, and with it the place of everything else in the file. If the
        // text is not found, the assertion above leaves the lambda before -1 is used as an index.
        bytes[at + 6] = '9';
    });
    loader::LibraryFile file(path);
    // Without a digest the altered version name passes the file's check, so the refusal is left to
    // the loader, whose words are under test.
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
    // The limit bounds the number a new descriptor may get: with 3, only 0 to 2 are allowed, and
    // those are normally taken. Only the soft limit is lowered, so it can be raised again without
    // privileges.
    none.rlim_cur = 3;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &none), 0);
    const int probe = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    // Saved at once, because the calls that follow may overwrite errno.
    const int openError = errno;
    const std::uint16_t machine = loader::machineOfThisCode();
    if (probe >= 0)
        ::close(probe);
    // Restored before the results are judged, so that a failed expectation cannot leave later
    // tests with the low limit.
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &limit), 0);
    EXPECT_LT(probe, 0) << "a descriptor was still to be had";
    EXPECT_EQ(openError, EMFILE);
    ElfW(Ehdr) header{};
    const QByteArray real = realLibrary();
    ASSERT_GE(real.size(), qsizetype(sizeof header));
    for (std::size_t i = 0; i < sizeof header; ++i)
        reinterpret_cast<char *>(&header)[i] = real.at(qsizetype(i));
    EXPECT_EQ(machine, header.e_machine);
}

} // namespace
