// The Debian package built from this source as Debian builds one: what it holds
// and with what owner and mode, its control fields (the dependencies read off
// the binaries among them), the copyright file and changelog Debian wants, the
// hardening its binaries got, lintian's verdict, and the program unpacked from
// it drawing the box with its icon.

#include "InstalledViewer.h"
#include "XSession.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <iostream>
#include <optional>

QT_BEGIN_NAMESPACE
void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

const QString kPackage = QStringLiteral(BOXVIEWER_PACKAGE);
const QString kAppId = QStringLiteral(BOXVIEWER_APP_ID);

struct ToolRun
{
    bool finished = false;
    int exitCode = -1;
    QString output;
};

// Runs a tool to its end with its standard output and error together, with
// the variables given added to its environment; a missing tool does not finish.
ToolRun run(const char *tool, const QStringList &arguments,
            const QStringList &environment = QStringList())
{
    ToolRun result;
    const QString program = QString::fromUtf8(tool);
    if (program.isEmpty() || program.endsWith(QStringLiteral("-NOTFOUND"))) {
        result.output = QStringLiteral("not installed (scripts/deps installs it): ") + program;
        return result;
    }
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    if (!environment.isEmpty())
        process.setEnvironment(QProcess::systemEnvironment() + environment);
    process.start(program, arguments);
    result.finished =
        process.waitForFinished(240'000) && process.exitStatus() == QProcess::NormalExit;
    result.exitCode = process.exitCode();
    result.output = QString::fromUtf8(process.readAll());
    return result;
}

QString field(const char *name)
{
    return run(BOXVIEWER_DPKG_DEB, {"--field", kPackage, QString::fromLatin1(name)})
        .output.trimmed();
}

// The package names a Depends field lists, without versions; alternatives count each.
QStringList dependencyNames(const QString &depends)
{
    QStringList names;
    for (const QString &item : depends.split(QRegularExpression(QStringLiteral("[,|]"))))
        names << item.trimmed().section(QLatin1Char(' '), 0, 0);
    return names;
}

class DebianPackage : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QFile::exists(kPackage))
            << "cpack made no package at " << kPackage.toStdString();
    }

    // The package unpacked into a temporary directory.
    QString unpacked()
    {
        if (!m_unpacked) {
            m_unpacked.emplace();
            const ToolRun extract = run(BOXVIEWER_DPKG_DEB, {"-x", kPackage, m_unpacked->path()});
            EXPECT_TRUE(extract.finished && extract.exitCode == 0) << extract.output.toStdString();
        }
        return m_unpacked->path();
    }

    std::optional<QTemporaryDir> m_unpacked;
};

TEST_F(DebianPackage, HoldsTheInstallUnderUsrWithTheDebianDocuments)
{
    const ToolRun listing = run(BOXVIEWER_DPKG_DEB, {"--contents", kPackage});
    ASSERT_TRUE(listing.finished && listing.exitCode == 0) << listing.output.toStdString();
    // "-rwxr-xr-x root/root  161552 2026-12-20 07:59 ./usr/bin/boxviewer": files only.
    QStringList files;
    for (const QString &line : listing.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList columns = line.simplified().split(QLatin1Char(' '));
        ASSERT_EQ(columns.size(), 6) << line.toStdString();
        EXPECT_EQ(columns[1], "root/root") << line.toStdString();
        if (!columns[0].startsWith(QLatin1Char('d')))
            files << columns[0] + QLatin1Char(' ') + columns[5];
        else
            EXPECT_EQ(columns[0], "drwxr-xr-x") << line.toStdString();
    }
    files.sort();
    QStringList expected = {
        "-rw-r--r-- ./usr/" BOXVIEWER_PACKAGE_LIBRARYDIR "/libd3drm.so",
        "-rw-r--r-- ./usr/share/applications/" + kAppId + ".desktop",
        "-rw-r--r-- ./usr/share/doc/boxviewer/changelog.gz",
        "-rw-r--r-- ./usr/share/doc/boxviewer/copyright",
        "-rw-r--r-- ./usr/share/icons/hicolor/scalable/apps/" + kAppId + ".svg",
        "-rw-r--r-- ./usr/share/man/man1/boxviewer.1.gz",
        "-rw-r--r-- ./usr/share/metainfo/" + kAppId + ".metainfo.xml",
        "-rwxr-xr-x ./usr/bin/boxviewer",
    };
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256})
        expected << QStringLiteral("-rw-r--r-- ./usr/share/icons/hicolor/%1x%1/apps/").arg(size) +
                        kAppId + ".png";
    expected.sort();
    EXPECT_EQ(files, expected);
}

TEST_F(DebianPackage, NamesItselfTheProjectsVersionAndThisMachinesArchitecture)
{
    EXPECT_EQ(field("Package"), "boxviewer");
    EXPECT_EQ(field("Version"), BOXVIEWER_VERSION);
    EXPECT_EQ(field("Architecture"),
              run(BOXVIEWER_DPKG, {"--print-architecture"}).output.trimmed());
    EXPECT_EQ(field("Section"), "graphics");
    EXPECT_FALSE(field("Maintainer").isEmpty());
}

TEST_F(DebianPackage, DependsOnWhatItsBinariesLinkAndWhatTheProgramLoads)
{
    const QStringList names = dependencyNames(field("Depends"));
    // Read off the binaries by dpkg-shlibdeps: the program's Qt and C++
    // runtime, the library's EGL and OpenGL.
    for (const char *linked : {"libc6", "libstdc++6", "libqt6core6", "libqt6gui6", "libqt6widgets6",
                               "libegl1", "libopengl0"})
        EXPECT_TRUE(names.contains(QString::fromLatin1(linked))) << linked;
    // Loaded at run time without being linked.
    EXPECT_TRUE(names.contains("qt6-qpa-plugins"));
    EXPECT_TRUE(names.contains("libgl1-mesa-dri"));
    // The icon theme's index, without which the window finds no icon in it.
    EXPECT_TRUE(names.contains("hicolor-icon-theme"));
    // Wanted, not needed: the captions' font, and native windows on Wayland.
    const QStringList recommended = dependencyNames(field("Recommends"));
    EXPECT_TRUE(recommended.contains("fonts-liberation2"));
    EXPECT_TRUE(recommended.contains("qt6-wayland"));
    // The virtual X server the program names where no display can be opened.
    EXPECT_EQ(dependencyNames(field("Suggests")), QStringList{"xvfb"});
    EXPECT_EQ(field("Homepage"), "https://boxviewer.org/");
}

// What dpkg-buildflags' hardening asked for: hardening-check's option to leave
// out each check it did not ask for.
QStringList hardeningNotAskedFor()
{
    const ToolRun query = run(BOXVIEWER_DPKG_BUILDFLAGS, {"--query-features", "hardening"},
                              {"DEB_BUILD_MAINT_OPTIONS=" BOXVIEWER_MAINT_OPTIONS});
    EXPECT_TRUE(query.finished && query.exitCode == 0) << query.output.toStdString();
    QStringList enabled;
    QString feature;
    for (const QString &line : query.output.split(QLatin1Char('\n'))) {
        if (line.startsWith(QStringLiteral("Feature: ")))
            feature = line.mid(9).trimmed();
        else if (line.trimmed() == QStringLiteral("Enabled: yes"))
            enabled << feature;
    }
    // dpkg's feature, or either of them, and the check that finds it in a binary.
    const struct
    {
        QStringList features;
        const char *skip;
    } checks[] = {
        {{"pie"}, "--nopie"},
        {{"stackprotector", "stackprotectorstrong"}, "--nostackprotector"},
        {{"fortify"}, "--nofortify"},
        {{"relro"}, "--norelro"},
        {{"bindnow"}, "--nobindnow"},
        {{"branch"}, "--nocfprotection"},
    };
    QStringList skipped;
    for (const auto &check : checks) {
        bool asked = false;
        for (const QString &f : check.features)
            asked = asked || enabled.contains(f);
        if (!asked)
            skipped << QString::fromLatin1(check.skip);
    }
    return skipped;
}

// The flags dpkg-buildflags gives, as the package build asked for them.
QStringList debianFlags(const char *name)
{
    const ToolRun flags = run(BOXVIEWER_DPKG_BUILDFLAGS, {"--get", QString::fromLatin1(name)},
                              {"DEB_BUILD_MAINT_OPTIONS=" BOXVIEWER_MAINT_OPTIONS});
    EXPECT_TRUE(flags.finished && flags.exitCode == 0) << flags.output.toStdString();
    return flags.output.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

TEST_F(DebianPackage, EverySourceWasCompiledWithDebiansFlags)
{
    QStringList wanted = debianFlags("CXXFLAGS") + debianFlags("CPPFLAGS");
    // Maps the source directory, whose path the flags name from where they were asked.
    wanted = wanted.filter(QRegularExpression(QStringLiteral("^(?!-ffile-prefix-map=)")));
    ASSERT_TRUE(wanted.contains("-D_FORTIFY_SOURCE=2") || wanted.contains("-D_FORTIFY_SOURCE=3"));
    QFile file(QStringLiteral(BOXVIEWER_PACKAGE_BUILD_DIR "/compile_commands.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonArray commands = QJsonDocument::fromJson(file.readAll()).array();
    ASSERT_FALSE(commands.isEmpty());
    for (const QJsonValue &entry : commands) {
        const QStringList words =
            entry[QStringLiteral("command")].toString().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (const QString &flag : wanted)
            EXPECT_TRUE(words.contains(flag))
                << flag.toStdString() << " missing for "
                << entry[QStringLiteral("file")].toString().toStdString();
    }
}

TEST_F(DebianPackage, TheProgramAndItsLibraryHaveTheHardeningTheFlagsAskedFor)
{
    const QStringList skipped = hardeningNotAskedFor();
    // hardening=+all asks at least for these, on every architecture Debian builds for.
    for (const char *asked : {"--nostackprotector", "--nofortify", "--norelro", "--nobindnow"})
        EXPECT_FALSE(skipped.contains(QString::fromLatin1(asked))) << asked;
    const QString root = unpacked();
    const struct
    {
        QString path;
        QStringList alsoSkipped;
    } binaries[] = {
        {root + "/usr/bin/boxviewer", {}},
        // Fortified calls are those whose object size the compiler knows, and the
        // library makes none (its copies are of run-time sizes), so hardening-check
        // cannot tell its fortification from none: the test above checks its
        // sources had the flag.
        {root + "/usr/" BOXVIEWER_PACKAGE_LIBRARYDIR "/libd3drm.so", {"--nofortify"}},
    };
    for (const auto &binary : binaries) {
        const QStringList options = skipped + binary.alsoSkipped;
        const ToolRun check = run(BOXVIEWER_HARDENING_CHECK, options + QStringList{binary.path});
        std::cout << "hardening-check " << options.join(' ').toStdString() << ":\n"
                  << check.output.toStdString() << std::endl;
        ASSERT_TRUE(check.finished) << check.output.toStdString();
        EXPECT_EQ(check.exitCode, 0) << check.output.toStdString();
    }
}

TEST_F(DebianPackage, TheCopyrightFileCarriesTheLicenceInDebiansFormat)
{
    QFile copyright(unpacked() + "/usr/share/doc/boxviewer/copyright");
    ASSERT_TRUE(copyright.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString text = QString::fromUtf8(copyright.readAll());
    EXPECT_TRUE(text.startsWith(
        "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"));
    EXPECT_TRUE(
        text.contains("\nFiles: *\nCopyright: 2026 The Box Viewer developers\nLicense: Expat\n"));

    // The licence paragraph, unindented, is LICENSE's text after its copyright line.
    QFile license(QStringLiteral(BOXVIEWER_LICENSE));
    ASSERT_TRUE(license.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString licenseText = QString::fromUtf8(license.readAll());
    const QString body =
        licenseText.mid(licenseText.indexOf("Permission is hereby granted")).trimmed();
    const qsizetype paragraph = text.lastIndexOf("\nLicense: Expat\n");
    ASSERT_GE(paragraph, 0);
    QStringList lines = text.mid(paragraph + 16).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (QString &line : lines)
        line = line == " ." ? QString() : line.mid(1);
    EXPECT_EQ(lines.join(QLatin1Char('\n')), body);
}

TEST_F(DebianPackage, TheChangelogIsCompressedAtBestAndNamesThisRelease)
{
    const QString path = unpacked() + "/usr/share/doc/boxviewer/changelog.gz";
    QFile compressed(path);
    ASSERT_TRUE(compressed.open(QIODevice::ReadOnly));
    const QByteArray header = compressed.read(10);
    ASSERT_EQ(header.size(), 10);
    EXPECT_EQ(header.mid(4, 4), QByteArray(4, '\0')) << "no timestamp";
    EXPECT_EQ(header[8], '\x02') << "gzip -9";

    const ToolRun gunzip = run("/bin/gzip", {"-dkf", path});
    ASSERT_TRUE(gunzip.finished && gunzip.exitCode == 0) << gunzip.output.toStdString();
    const QString changelog = path.chopped(3);
    const ToolRun version = run(BOXVIEWER_DPKG_PARSECHANGELOG, {"-l", changelog, "-S", "Version"});
    ASSERT_TRUE(version.finished && version.exitCode == 0) << version.output.toStdString();
    EXPECT_EQ(version.output.trimmed(), BOXVIEWER_VERSION);
    const ToolRun date = run(BOXVIEWER_DPKG_PARSECHANGELOG, {"-l", changelog, "-S", "Timestamp"});
    EXPECT_EQ(QDateTime::fromSecsSinceEpoch(date.output.trimmed().toLongLong(), Qt::UTC)
                  .date()
                  .toString(Qt::ISODate),
              BOXVIEWER_RELEASE_DATE);
}

TEST_F(DebianPackage, LintianReportsNoErrorsNoWarningsAndNoPedanticTagsOfOurs)
{
    // Every tag, the informational and pedantic ones too.
    const ToolRun lintian = run(BOXVIEWER_LINTIAN, {"--fail-on", "error,warning", "--pedantic",
                                                    "--display-info", kPackage});
    // The verdict, kept in the test's log whether it passes or not.
    std::cout << "lintian:\n" << lintian.output.toStdString() << std::endl;
    ASSERT_TRUE(lintian.finished) << lintian.output.toStdString();
    QStringList tags;
    for (const QString &line : lintian.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        if (QRegularExpression(QStringLiteral("^[A-Z]: ")).match(line).hasMatch() &&
            !line.startsWith(QStringLiteral("N: ")))
            tags << line;
    EXPECT_EQ(tags, QStringList());
    EXPECT_EQ(lintian.exitCode, 0);
}

TEST_F(DebianPackage, TheUnpackedProgramDrawsTheBox)
{
    const std::unique_ptr<XSession> x = XSession::open();
    ASSERT_TRUE(x) << "no X server with XTest at $DISPLAY";
    // As installed under /usr: the system's icon folder is the one beside the program.
    InstalledViewer viewer(*x, unpacked() + "/usr/bin/boxviewer", BOXVIEWER_ARTIFACTS, "unpacked",
                           unpacked() + "/usr/share:/usr/local/share:/usr/share");
    EXPECT_TRUE(viewer.drawsTheBox());
    EXPECT_TRUE(viewer.showsItsIcon());
}

} // namespace
