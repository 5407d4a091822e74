#pragma once

#include <optional>
#include <string>

namespace loader {

// A shared library file opened for loading and checked before anything of it is mapped:
// opened without blocking (a FIFO in its place cannot hang the caller), a regular file, a
// whole ELF shared library of this machine (see ElfImage.h), and, when a digest is
// expected, the very library that digest was made of (what the loader takes from it the
// same). It stays open while this lives, so the loader can be handed this very file rather
// than whatever the path names by then. Move-only; loads nothing itself.
class LibraryFile
{
public:
    // Opens and checks the file at path; isSound() tells whether it passed. With
    // expectedDigest, a file whose digest (ElfDigest.h) is another is refused: damaged, or
    // another build. That is the check of its tables: without a digest, nothing tells
    // whether they are sound, and the file must be one the caller trusts as the system's
    // own libraries are trusted.
    explicit LibraryFile(const std::string &path,
                         const std::optional<std::string> &expectedDigest = std::nullopt);
    ~LibraryFile();
    LibraryFile(LibraryFile &&other) noexcept;
    LibraryFile &operator=(LibraryFile &&other) noexcept;
    LibraryFile(const LibraryFile &) = delete;
    LibraryFile &operator=(const LibraryFile &) = delete;

    bool isSound() const { return m_fd >= 0; }
    // The path it was opened by.
    const std::string &path() const { return m_path; }
    // The open file's descriptor; -1 when the file is not sound.
    int descriptor() const { return m_fd; }
    // Why the file cannot be loaded, in words for a log line; empty when it is sound.
    const std::string &fault() const { return m_fault; }
    // A path that names the opened file itself (through /proc/self/fd) for as long as this
    // lives; empty when the file is not sound.
    std::string loadPath() const;
    // Moves the open file to a higher descriptor, so loadPath() names it by another number;
    // false, nothing changed, when no descriptor is free.
    bool renumber();

private:
    std::string m_path;
    int m_fd = -1;
    std::string m_fault;
};

} // namespace loader
