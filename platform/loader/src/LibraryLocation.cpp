#include <QDir>
#include <filesystem>
#include <loader/LibraryLocation.h>

namespace loader {

QStringList libraryDirectoriesFor(const QString &executableDirectory,
                                  const QString &libraryFromExecutable)
{
    if (!executableDirectory.startsWith(QLatin1Char('/')))
        return {};
    const QString directory = QDir::cleanPath(executableDirectory);
    // lexically_normal drops a ".." above the root, which cleanPath keeps.
    std::filesystem::path installed =
        (std::filesystem::path(directory.toStdString()) / libraryFromExecutable.toStdString())
            .lexically_normal();
    if (!installed.has_filename() && installed.has_relative_path())
        installed = installed.parent_path();
    return {directory, QString::fromStdString(installed.string())};
}

QString installedLibraryDirectory()
{
    return QStringLiteral(BOXVIEWER_LIBRARY_FROM_BINDIR);
}

QString executableDirectory()
{
    // Unlike QCoreApplication::applicationDirPath(), never falls back to
    // argv[0] and $PATH, which whoever starts the program chooses.
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || !executable.is_absolute())
        return {};
    return QString::fromStdString(executable.parent_path().string());
}

} // namespace loader
