#pragma once

#include <QString>
#include <QStringList>

namespace loader {

// Where the program's own library lives: fixed directories worked out from the running
// executable's own file, never a search path, argv, the environment or the current
// directory, so whoever starts the program cannot choose which code it loads.

// The installed library's directory relative to the installed program's, fixed when the
// project was configured: ../lib/boxviewer in the usual layout, ../lib64/boxviewer with
// lib64 as the library directory.
QString installedLibraryDirectory();

// The directories for an executable in executableDirectory, an absolute path with symbolic
// links resolved: that directory itself (the build tree), then libraryFromExecutable
// resolved against it (an installed prefix). None for an empty or relative directory.
QStringList
libraryDirectoriesFor(const QString &executableDirectory,
                      const QString &libraryFromExecutable = installedLibraryDirectory());

// The running executable's directory, from the kernel's record of its file (links
// resolved), never from argv, the environment or the current directory; empty when that
// cannot be read.
QString executableDirectory();

} // namespace loader
