// Where the program looks for its retained-mode library: beside itself (the
// build tree), then in the installed layout's library directory, both from the
// executable's real directory and never from anything relative.

#include <CaseName.h>
#include <DamagedLibrary.h>
#include <EglDisplayDriver.h>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <loader/LibraryLocation.h>
#include <ostream>
#include <string>
#include <vector>

namespace {

using rows::PrintTo;

using display::EglDisplayDriver;

// One call of libraryDirectoriesFor() and the list it must return. The lists are compared whole,
// so the order of the search and the number of entries count too; an empty list means the
// executable's directory is refused.
struct DirectoryCase
{
    const char *name;
    const char *executableDirectory;
    // The installed library's directory from the program's, as configured.
    const char *libraryFromExecutable;
    std::vector<std::string> expected;
};

class LibraryDirectoriesFor : public ::testing::TestWithParam<DirectoryCase>
{
};

// The test creates none of the directories in its rows, so the expected lists hold only if the
// paths are worked out as text and not looked up on disk.
TEST_P(LibraryDirectoriesFor, TheExecutablesDirectoryThenTheInstalledLayout)
{
    EXPECT_EQ(loader::libraryDirectoriesFor(GetParam().executableDirectory,
                                            GetParam().libraryFromExecutable),
              GetParam().expected);
}

// The second entry is the relative path applied to the first, with each ".." taking one name away:
// /usr/bin with ../lib/boxviewer gives /usr/lib/boxviewer, and /usr/libexec/boxviewer needs two of
// them to reach /usr. At the root ".." stays at the root, and a trailing slash is dropped from
// both entries.
const DirectoryCase kDirectoryCases[] = {
    {"InstalledPrefix",
     "/opt/boxviewer/bin",
     "../lib/boxviewer",
     {"/opt/boxviewer/bin", "/opt/boxviewer/lib/boxviewer"}},
    {"UsrPrefix", "/usr/bin", "../lib/boxviewer", {"/usr/bin", "/usr/lib/boxviewer"}},
    {"Lib64", "/usr/bin", "../lib64/boxviewer", {"/usr/bin", "/usr/lib64/boxviewer"}},
    {"Multiarch",
     "/usr/bin",
     "../lib/x86_64-linux-gnu/boxviewer",
     {"/usr/bin", "/usr/lib/x86_64-linux-gnu/boxviewer"}},
    // A bin directory two levels down, as with CMAKE_INSTALL_BINDIR=libexec/boxviewer.
    {"DeeperProgram",
     "/usr/libexec/boxviewer",
     "../../lib/boxviewer",
     {"/usr/libexec/boxviewer", "/usr/lib/boxviewer"}},
    {"TrailingSlash",
     "/usr/local/bin/",
     "../lib/boxviewer/",
     {"/usr/local/bin", "/usr/local/lib/boxviewer"}},
    {"RootDirectory", "/", "../lib/boxviewer", {"/", "/lib/boxviewer"}},
    // Any bytes Linux allows in a name, UTF-8 or not, stay as they are.
    {"NameNotUtf8",
     "/opt/b\xe9\xff/bin",
     "../lib/boxviewer",
     {"/opt/b\xe9\xff/bin", "/opt/b\xe9\xff/lib/boxviewer"}},
    // Relative places depend on the current directory, which whoever starts
    // the program chooses.
    {"Relative", "bin", "../lib/boxviewer", {}},
    {"DotRelative", "./bin", "../lib/boxviewer", {}},
    {"Empty", "", "../lib/boxviewer", {}},
};

INSTANTIATE_TEST_SUITE_P(Directories, LibraryDirectoriesFor, ::testing::ValuesIn(kDirectoryCases),
                         CaseName());

TEST(InstalledLibraryDirectory, IsTheConfiguredLayoutsAndTheDefault)
{
    EXPECT_EQ(loader::installedLibraryDirectory(), BOXVIEWER_LIBRARY_FROM_BINDIR);
    // Leaving out the second argument must give the same list as passing the configured layout.
    EXPECT_EQ(loader::libraryDirectoriesFor("/usr/bin"),
              loader::libraryDirectoriesFor("/usr/bin", BOXVIEWER_LIBRARY_FROM_BINDIR));
}

TEST(ExecutableDirectory, IsTheRunningBinarysRealDirectory)
{
    // canonical() resolves symbolic links, so the comparison also holds when the configured test
    // directory is reached through one.
    const std::string expected = std::filesystem::canonical(BOXVIEWER_TEST_DIR).string();
    EXPECT_EQ(loader::executableDirectory(), expected);
    // Without this, a function that merely returned the current directory could pass the check
    // above. It needs the test to be started from some other directory.
    EXPECT_NE(loader::executableDirectory(), QDir::currentPath().toStdString())
        << "CTest runs this test elsewhere than its binary's directory";
}

TEST(LibraryPath, DefaultDirectoriesFollowTheRunningBinary)
{
    const EglDisplayDriver driver;
    EXPECT_EQ(driver.libraryDirectories(),
              loader::libraryDirectoriesFor(loader::executableDirectory()));
}

TEST(LibraryPath, AGivenDirectoryIsTheOnlyOneAndNamesTheFileEvenWhenAbsent)
{
    // Nothing is ever put in this directory: libraryPath() has to name the file without finding
    // it, and no default directory may be added to the list.
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    const EglDisplayDriver driver(empty.path());
    EXPECT_EQ(driver.libraryDirectories(), std::vector<std::string>{empty.path().toStdString()});
    EXPECT_EQ(driver.libraryPath(), empty.path().toStdString() + "/libd3drm.so");
}

TEST(LibraryPath, ARelativeGivenDirectoryIsNeverLoadedFrom)
{
    // The test's own directory holds the library, so only the rule refuses it.
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(BOXVIEWER_TEST_DIR));
    ASSERT_TRUE(QFileInfo::exists("libd3drm.so"));
    // A relative directory is accepted here and still shows in libraryPath(); the refusal comes
    // only from loadRetainedMode(), whose cause quotes the path as it was given.
    EglDisplayDriver driver(QStringLiteral("."));
    EXPECT_EQ(driver.libraryPath(), "./libd3drm.so");
    const auto refused = driver.loadRetainedMode();
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.failure().cause, "./libd3drm.so: not an absolute path");
    // The counterpart to the refusal: a fresh driver loads the same file, which shows that the
    // form of the path made the difference and not the library.
    auto loaded = EglDisplayDriver(QStringLiteral(BOXVIEWER_TEST_DIR)).loadRetainedMode();
    ASSERT_TRUE(loaded) << "the same file by its absolute path loads: " << loaded.failure().cause;
    EXPECT_NE(*loaded, nullptr);
    QDir::setCurrent(before);
}

TEST(LibraryPath, ADirectoryWhoseNameIsNotUtf8HoldsTheLibraryUnderItsOwnName)
{
    QTemporaryDir parent;
    ASSERT_TRUE(parent.isValid());
    // The byte 0xff never occurs in UTF-8, so a QString made from this name would hold replacement
    // characters and name another directory. The path therefore stays a std::string all the way to
    // the driver.
    const std::string directory = parent.path().toStdString() + "/b\xe9\xff";
    ASSERT_TRUE(std::filesystem::create_directory(directory));
    const QByteArray real = realLibrary();
    // The stream is a temporary, closed at the end of this statement, so the whole library is on
    // disk before the driver opens it.
    std::ofstream(directory + "/libd3drm.so", std::ios::binary)
        .write(real.constData(), real.size());
    EglDisplayDriver driver(directory);
    EXPECT_EQ(driver.libraryPath(), directory + "/libd3drm.so");
    auto loaded = driver.loadRetainedMode();
    ASSERT_TRUE(loaded) << loaded.failure().cause;
    EXPECT_NE(*loaded, nullptr);
    // QTemporaryDir deletes by QString paths, which cannot carry this name, so the directory is
    // removed by its bytes before parent goes.
    std::filesystem::remove_all(directory);
}

} // namespace
