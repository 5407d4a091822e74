// The tree cmake --install makes: exactly the program, its library where the
// program looks for it, and the desktop files, which validate as installed.

#include "InstallPrefix.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QXmlStreamReader>
#include <gtest/gtest.h>
#include <loader/LibraryLocation.h>

namespace {

const QString kAppId = QStringLiteral(BOXVIEWER_APP_ID);

// Every file and link under root, relative to it, sorted.
QStringList filesUnder(const QString &root)
{
    QStringList files;
    // QDir::System adds broken links and special files and QDir::Hidden adds dot files, so a stray
    // one of either kind shows up in the comparison. Empty directories are not listed.
    QDirIterator it(root, QDir::Files | QDir::System | QDir::Hidden, QDirIterator::Subdirectories);
    // Cutting size() + 1 characters drops the root and its slash: under /tmp/p, /tmp/p/bin/x
    // becomes bin/x. The root must therefore come without a trailing slash.
    while (it.hasNext())
        files << it.next().mid(root.size() + 1);
    files.sort();
    return files;
}

// Runs a validator; its output on failure. A missing tool fails too.
::testing::AssertionResult validates(const char *tool, const QStringList &arguments)
{
    const QString program = QString::fromUtf8(tool);
    // CMake's find_program leaves a value ending in -NOTFOUND when it finds nothing, and that
    // value is compiled in here as the tool's path.
    if (program.isEmpty() || program.endsWith(QStringLiteral("-NOTFOUND")))
        return ::testing::AssertionFailure()
               << "validator not installed (scripts/deps installs it): " << tool;
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // After a timeout the QProcess goes out of scope, which kills a validator still running.
    if (!process.waitForFinished(60'000))
        return ::testing::AssertionFailure() << tool << " did not finish";
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return ::testing::AssertionFailure()
               << tool << " exited with " << process.exitCode() << ":\n"
               << process.readAll().toStdString();
    return ::testing::AssertionSuccess();
}

class InstallTree : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running on an empty or partial prefix.
    void SetUp() override { ASSERT_TRUE(m_prefix.installed()) << m_prefix.log().toStdString(); }

    // GoogleTest makes a new fixture object for each test, so each one runs its own install and
    // cannot see another's changes.
    InstallPrefix m_prefix;
};

TEST_F(InstallTree, HoldsTheProgramItsLibraryTheDesktopFilesAndTheManualOnly)
{
    // Six files here and eight PNG sizes below make fourteen. A newly installed file has to be
    // added, or the comparison for equality fails.
    QStringList expected = {
        "bin/boxviewer",
        BOXVIEWER_INSTALL_LIBRARYDIR "/libd3drm.so",
        "share/applications/" + kAppId + ".desktop",
        "share/icons/hicolor/scalable/apps/" + kAppId + ".svg",
        "share/man/man1/boxviewer.1.gz",
        "share/metainfo/" + kAppId + ".metainfo.xml",
    };
    // The icon theme's usual sizes, beside the SVG.
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256})
        expected << QStringLiteral("share/icons/hicolor/%1x%1/apps/").arg(size) + kAppId + ".png";
    // Both lists are sorted the same way, because the directory iterator promises no order.
    expected.sort();
    EXPECT_EQ(filesUnder(m_prefix.root()), expected);

    const QFileInfo program(m_prefix.path("bin/boxviewer"));
    EXPECT_TRUE(program.isExecutable());
    // isExecutable() follows links, so a link to a program elsewhere would pass the line above.
    EXPECT_FALSE(program.isSymLink());
}

TEST_F(InstallTree, TheInstalledProgramLooksForItsLibraryWhereItIsInstalled)
{
    const std::vector<std::string> directories =
        loader::libraryDirectoriesFor(m_prefix.path("bin").toStdString());
    // Fatal, because the lines below index both entries.
    ASSERT_EQ(directories.size(), 2u);
    // The first directory is bin itself. A copy there would be found first and hide a wrong second
    // entry.
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(directories[0] + "/libd3drm.so")));
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(directories[1] + "/libd3drm.so")))
        << directories[1];
}

TEST_F(InstallTree, TheInstalledMetainfoValidatesAgainstTheTree)
{
    // Checks the metainfo with what it refers to: its launchable's desktop entry.
    EXPECT_TRUE(validates(BOXVIEWER_APPSTREAMCLI, {"validate-tree", "--no-net", m_prefix.root()}));
}

// The licences and the newest release as the installed metainfo states them.
struct Metainfo
{
    QString projectLicense;
    QString metadataLicense;
    QString releaseVersion;
    QString releaseDate;
};

// A file that cannot be opened gives empty fields, which the test's comparisons reject. A parse
// error also ends the loop, since atEnd() turns true, and leaves what was read up to there.
Metainfo readMetainfo(const QString &path)
{
    QFile file(path);
    Metainfo info;
    if (!file.open(QIODevice::ReadOnly))
        return info;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"project_license")
            info.projectLicense = xml.readElementText();
        else if (xml.name() == u"metadata_license")
            info.metadataLicense = xml.readElementText();
        else if (xml.name() == u"release" && info.releaseVersion.isEmpty()) {
            // Once a version is stored, the condition above passes over later releases, so the
            // version and the date come from the same element.
            info.releaseVersion = xml.attributes().value(QLatin1String("version")).toString();
            info.releaseDate = xml.attributes().value(QLatin1String("date")).toString();
        }
    }
    return info;
}

TEST_F(InstallTree, TheMetainfoNamesTheLicenceAndTheProjectsVersion)
{
    const Metainfo info = readMetainfo(m_prefix.path("share/metainfo/" + kAppId + ".metainfo.xml"));
    EXPECT_EQ(info.projectLicense, "MIT");
    EXPECT_EQ(info.metadataLicense, "CC0-1.0");
    // The first release listed is the newest: the one this build is.
    EXPECT_EQ(info.releaseVersion, BOXVIEWER_VERSION);
    EXPECT_EQ(info.releaseDate, BOXVIEWER_RELEASE_DATE);
}

TEST_F(InstallTree, TheDesktopEntryStartsTheInstalledProgramWithTheInstalledIcon)
{
    QFile entry(m_prefix.path("share/applications/" + kAppId + ".desktop"));
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly | QIODevice::Text));
    // Splitting into lines makes contains() compare whole lines: Exec=boxviewer with an argument
    // after it would not match.
    const QStringList lines = QString::fromUtf8(entry.readAll()).split('\n');
    EXPECT_TRUE(lines.contains("Exec=boxviewer")) << "the name in bin/, found on $PATH";
    EXPECT_TRUE(lines.contains("Icon=" + kAppId)) << "the icon's file name without .svg";
    EXPECT_TRUE(lines.contains("Type=Application"));
}

} // namespace
