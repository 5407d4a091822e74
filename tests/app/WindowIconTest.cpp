// The window's icon: which files it is made of, over the icon folders as a
// system and a prefix name them (one folder twice under /usr, a user's own
// first), what is left out, and its setting from the event loop only once no
// input waits.

#include "WindowIcon.h"

#include <CaseName.h>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using rows::PrintTo;

const QString kName = QStringLiteral("org.example.Viewer");

// An icon folder tree under a temporary directory: folders by a short key.
class IconFolders
{
public:
    QString path(const QString &key) const { return m_root.filePath(key); }
    // Writes a PNG of pixels x pixels as hicolor/<sizeFolder>/apps/<name>.png under key.
    QString add(const QString &key, const QString &sizeFolder, int pixels,
                const QString &name = kName)
    {
        const QString folder = path(key) + "/hicolor/" + sizeFolder + "/apps";
        QDir().mkpath(folder);
        QImage image(pixels, pixels, QImage::Format_ARGB32);
        image.fill(Qt::red);
        const QString file = folder + "/" + name + ".png";
        image.save(file);
        return file;
    }

private:
    QTemporaryDir m_root;
};

struct FilesCase
{
    const char *name;
    // What each folder holds: key, size folder, pixels.
    std::vector<std::tuple<const char *, const char *, int>> icons;
    // Folders in their order, by key; "A/../A" and such as written.
    std::vector<const char *> folders;
    // The sizes found and the key of the folder each comes from.
    std::vector<std::pair<int, const char *>> found;
};

class IconFilesTest : public ::testing::TestWithParam<FilesCase>
{
};

TEST_P(IconFilesTest, FindsEachSizeOnceFromTheFirstFolderHoldingIt)
{
    const FilesCase &c = GetParam();
    IconFolders tree;
    for (const auto &[key, size, pixels] : c.icons)
        tree.add(key, size, pixels);
    QDir().mkpath(tree.path("empty"));
    QFile::link(tree.path("system"), tree.path("link"));
    QStringList folders;
    for (const char *folder : c.folders)
        folders << tree.path(folder);
    std::vector<std::pair<int, QString>> expected;
    for (const auto &[size, key] : c.found)
        expected.emplace_back(size, QDir(tree.path(key)).canonicalPath() +
                                        QStringLiteral("/hicolor/%1x%1/apps/").arg(size) + kName +
                                        ".png");
    std::vector<std::pair<int, QString>> found;
    for (const IconFile &file : iconFiles(kName, folders))
        found.emplace_back(file.size, file.path);
    EXPECT_EQ(found, expected);
}

const FilesCase kFilesCases[] = {
    {"OneFolderInAscendingSizes",
     {{"system", "48x48", 48}, {"system", "16x16", 16}, {"system", "256x256", 256}},
     {"system"},
     {{16, "system"}, {48, "system"}, {256, "system"}}},
    // Installed under /usr: the system's folder and the one beside the program,
    // /usr/bin/../share/icons.
    {"OneFolderNamedTwiceCountsOnce",
     {{"system", "16x16", 16}, {"system", "32x32", 32}},
     {"system", "empty/../system"},
     {{16, "system"}, {32, "system"}}},
    {"AFolderThroughALinkCountsOnce",
     {{"system", "16x16", 16}, {"system", "32x32", 32}},
     {"link", "system"},
     {{16, "system"}, {32, "system"}}},
    {"AUsersOwnSizeComesFirst",
     {{"user", "48x48", 48}, {"system", "16x16", 16}, {"system", "48x48", 48}},
     {"user", "system"},
     {{16, "system"}, {48, "user"}}},
    {"OnlySquareSizeFoldersAreSizes",
     {{"system", "scalable", 64},
      {"system", "48x48@2", 96},
      {"system", "32x16", 32},
      {"system", "x", 8},
      {"system", "0x0", 8},
      {"system", "24x24", 24}},
     {"system"},
     {{24, "system"}}},
    {"MissingAndEmptyFoldersHoldNothing",
     {{"system", "16x16", 16}},
     {"nowhere", "empty", "system"},
     {{16, "system"}}},
};

INSTANTIATE_TEST_SUITE_P(Folders, IconFilesTest, ::testing::ValuesIn(kFilesCases), CaseName());

TEST(IconFiles, AnotherProgramsIconIsNotTaken)
{
    IconFolders tree;
    tree.add("system", "16x16", 16, QStringLiteral("org.example.Other"));
    EXPECT_TRUE(iconFiles(kName, {tree.path("system")}).empty());
}

TEST(DecodeIcons, LeavesOutWhatIsNoImageOfItsSize)
{
    IconFolders tree;
    const QString good = tree.add("system", "16x16", 16);
    const QString wrongSize = tree.add("system", "32x32", 24);
    const QString damaged = tree.add("system", "48x48", 48);
    QFile file(damaged);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("\x89PNG not really");
    file.close();
    const std::vector<QImage> images =
        decodeIcons({{16, good}, {32, wrongSize}, {48, damaged}, {64, tree.path("none.png")}});
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].size(), QSize(16, 16));
    EXPECT_EQ(images[0].pixelColor(8, 8), QColor(Qt::red));
}

TEST(WindowIcon, IsSetFromTheLoopOnceNoInputWaitsWithEachSizeOnce)
{
    IconFolders tree;
    tree.add("system", "16x16", 16);
    tree.add("system", "32x32", 32);
    const QIcon before = QApplication::windowIcon();
    bool inputWaits = true;
    int asked = 0;
    WindowIcon icon(kName);
    QSignalSpy set(&icon, &WindowIcon::set);
    icon.start({tree.path("system"), tree.path("empty/../system")}, [&] {
        ++asked;
        return inputWaits;
    });
    // Decoded, but held back while input waits.
    ASSERT_TRUE(QTest::qWaitFor([&] { return asked >= 3; }, 10000));
    EXPECT_EQ(set.count(), 0);
    EXPECT_TRUE(icon.sizesSet().empty());
    inputWaits = false;
    ASSERT_TRUE(set.wait(10000) || set.count() == 1);
    EXPECT_EQ(icon.sizesSet(), (std::vector<int>{16, 32}));
    EXPECT_EQ(QApplication::windowIcon().availableSizes(), (QList<QSize>{{16, 16}, {32, 32}}));
    EXPECT_EQ(QApplication::windowIcon().pixmap(32).toImage().pixelColor(16, 16), QColor(Qt::red));
    QApplication::setWindowIcon(before);
}

TEST(WindowIcon, NeverStartedEndsAtOnceAndSetsNothing)
{
    const QIcon before = QApplication::windowIcon();
    {
        WindowIcon icon(kName);
        QSignalSpy set(&icon, &WindowIcon::set);
        QCoreApplication::processEvents();
        EXPECT_EQ(set.count(), 0);
        // Its thread waits for a start; going, the icon must end that wait.
    }
    EXPECT_EQ(QApplication::windowIcon().cacheKey(), before.cacheKey());
}

} // namespace
