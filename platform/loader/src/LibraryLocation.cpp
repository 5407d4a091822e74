#include <filesystem>
#include <loader/LibraryLocation.h>

namespace loader {

namespace {

// The path normalised (no ".", "..", doubled or trailing "/"), as the root keeps its own.
std::filesystem::path normal(const std::filesystem::path &path)
{
    std::filesystem::path clean = path.lexically_normal();
    if (!clean.has_filename() && clean.has_relative_path())
        clean = clean.parent_path();
    return clean;
}

} // namespace

std::vector<std::string> libraryDirectoriesFor(const std::string &executableDirectory,
                                               const std::string &libraryFromExecutable)
{
    if (executableDirectory.empty() || executableDirectory.front() != '/')
        return {};
    const std::filesystem::path directory = normal(executableDirectory);
    // A ".." above the root stays at the root.
    return {directory.string(), normal(directory / libraryFromExecutable).string()};
}

std::string installedLibraryDirectory()
{
    return BOXVIEWER_LIBRARY_FROM_BINDIR;
}

std::string executableDirectory()
{
    // Unlike QCoreApplication::applicationDirPath(), never falls back to argv[0] and $PATH,
    // which whoever starts the program chooses, and keeps the name's bytes as they are.
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || !executable.is_absolute())
        return {};
    return executable.parent_path().string();
}

} // namespace loader
