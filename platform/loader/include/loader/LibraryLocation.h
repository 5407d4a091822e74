#pragma once

#include <string>
#include <vector>

namespace loader {

// Where the program's own library lives: fixed directories worked out from the running
// executable's own file, never a search path, argv, the environment or the current
// directory, so whoever starts the program cannot choose which code it loads. Paths are
// bytes, as Linux keeps them: a directory whose name is not UTF-8 is found all the same.

// The installed library's directory relative to the installed program's, fixed when the
// project was configured: ../lib/boxviewer in the usual layout, ../lib64/boxviewer with
// lib64 as the library directory.
std::string installedLibraryDirectory();

// The directories for an executable in executableDirectory, an absolute path with symbolic
// links resolved: that directory itself (the build tree), then libraryFromExecutable
// resolved against it (an installed prefix). None for an empty or relative directory.
std::vector<std::string>
libraryDirectoriesFor(const std::string &executableDirectory,
                      const std::string &libraryFromExecutable = installedLibraryDirectory());

// The running executable's directory, from the kernel's record of its file (links
// resolved), never from argv, the environment or the current directory; empty when that
// cannot be read.
std::string executableDirectory();

} // namespace loader
