// Where the program looks for its retained-mode library: beside itself (the
// build tree), then in the installed layout's library directory, both from the
// executable's real directory and never from anything relative.

#include <EglDisplayDriver.h>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <filesystem>
#include <gtest/gtest.h>
#include <loader/LibraryLocation.h>
#include <ostream>
#include <string>

QT_BEGIN_NAMESPACE
void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
void PrintTo(const QStringList &list, std::ostream *os)
{
    *os << '{';
    for (const QString &text : list) {
        PrintTo(text, os);
        *os << (&text == &list.back() ? "" : ", ");
    }
    *os << '}';
}
QT_END_NAMESPACE

namespace {

using display::EglDisplayDriver;

struct DirectoryCase
{
    const char *name;
    const char *executableDirectory;
    // The installed library's directory from the program's, as configured.
    const char *libraryFromExecutable;
    QStringList expected;
};

void PrintTo(const DirectoryCase &c, std::ostream *os)
{
    *os << c.name;
}

class LibraryDirectoriesFor : public ::testing::TestWithParam<DirectoryCase>
{
};

TEST_P(LibraryDirectoriesFor, TheExecutablesDirectoryThenTheInstalledLayout)
{
    EXPECT_EQ(loader::libraryDirectoriesFor(QString::fromUtf8(GetParam().executableDirectory),
                                            QString::fromUtf8(GetParam().libraryFromExecutable)),
              GetParam().expected);
}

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
    // Relative places depend on the current directory, which whoever starts
    // the program chooses.
    {"Relative", "bin", "../lib/boxviewer", {}},
    {"DotRelative", "./bin", "../lib/boxviewer", {}},
    {"Empty", "", "../lib/boxviewer", {}},
};

INSTANTIATE_TEST_SUITE_P(Directories, LibraryDirectoriesFor, ::testing::ValuesIn(kDirectoryCases),
                         [](const auto &row) { return std::string(row.param.name); });

TEST(InstalledLibraryDirectory, IsTheConfiguredLayoutsAndTheDefault)
{
    EXPECT_EQ(loader::installedLibraryDirectory(), QStringLiteral(BOXVIEWER_LIBRARY_FROM_BINDIR));
    EXPECT_EQ(loader::libraryDirectoriesFor("/usr/bin"),
              loader::libraryDirectoriesFor("/usr/bin", BOXVIEWER_LIBRARY_FROM_BINDIR));
}

TEST(ExecutableDirectory, IsTheRunningBinarysRealDirectory)
{
    const QString expected =
        QString::fromStdString(std::filesystem::canonical(BOXVIEWER_TEST_DIR).string());
    EXPECT_EQ(loader::executableDirectory(), expected);
    EXPECT_NE(loader::executableDirectory(), QDir::currentPath())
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
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    const EglDisplayDriver driver(empty.path());
    EXPECT_EQ(driver.libraryDirectories(), QStringList{empty.path()});
    EXPECT_EQ(driver.libraryPath(), empty.path() + "/libd3drm.so");
}

TEST(LibraryPath, ARelativeGivenDirectoryIsNeverLoadedFrom)
{
    // The test's own directory holds the library, so only the rule refuses it.
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(BOXVIEWER_TEST_DIR));
    ASSERT_TRUE(QFileInfo::exists("libd3drm.so"));
    EglDisplayDriver driver(QStringLiteral("."));
    EXPECT_EQ(driver.libraryPath(), "./libd3drm.so");
    std::string cause;
    EXPECT_EQ(driver.loadRetainedMode(&cause), nullptr);
    EXPECT_EQ(cause, "./libd3drm.so: not an absolute path");
    EXPECT_NE(EglDisplayDriver(QStringLiteral(BOXVIEWER_TEST_DIR)).loadRetainedMode(&cause),
              nullptr)
        << "the same file by its absolute path loads";
    QDir::setCurrent(before);
}

} // namespace
