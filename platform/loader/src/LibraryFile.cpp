/*
 * Opens a library file once and runs its checks through that one descriptor: regular file, then
 * ELF structure, then the digest when one is expected. A file that passes keeps its descriptor
 * open, and loadPath() names that descriptor, so a later load gets the file that was checked even
 * if the path has since been replaced. A refused file has its descriptor closed and the reason
 * left in m_fault.
 */
#include "ElfDigest.h"
#include "ElfImage.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <loader/LibraryFile.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace loader {

namespace {

// Meant for modes already known not to be regular: a regular file would fall through to the last
// line.
const char *kindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return "a directory";
    if (S_ISFIFO(mode))
        return "a FIFO";
    if (S_ISSOCK(mode))
        return "a socket";
    if (S_ISCHR(mode))
        return "a character device";
    if (S_ISBLK(mode))
        return "a block device";
    return "a file of an unknown kind";
}

// True only when all size bytes were read; a file that ends early counts as failure. pread may
// return less than asked: of 100 bytes, a first read of 60 leaves 40 to fetch at offset + 60.
bool readFully(int fd, std::uint64_t offset, void *out, std::size_t size)
{
    auto *bytes = static_cast<char *>(out);
    while (size > 0) {
        const ssize_t got = ::pread(fd, bytes, size, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        bytes += got;
        size -= static_cast<std::size_t>(got);
        offset += static_cast<std::uint64_t>(got);
    }
    return true;
}

} // namespace

LibraryFile::LibraryFile(const std::string &path, const std::optional<std::string> &expectedDigest)
    : m_path(path)
{
    // Non-blocking: opening a FIFO for reading would otherwise wait for a writer for ever.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        // Saved first, since the stat() below may overwrite errno.
        const int error = errno;
        // Some kinds of file cannot be opened at all (a socket, a device without its
        // driver); what is there says more than the error.
        struct stat there
        {
        };
        if (::stat(path.c_str(), &there) == 0 && !S_ISREG(there.st_mode))
            m_fault = std::string("not a regular file but ") + kindOf(there.st_mode);
        else
            m_fault = std::string("cannot be opened: ") + std::strerror(error);
        return;
    }
    struct stat status
    {
    };
    if (::fstat(fd, &status) != 0)
        m_fault = std::string("cannot be examined: ") + std::strerror(errno);
    else if (!S_ISREG(status.st_mode))
        m_fault = std::string("not a regular file but ") + kindOf(status.st_mode);
    else {
        const ReadAt readAt = [fd](std::uint64_t offset, void *out, std::size_t size) {
            return readFully(fd, offset, out, size);
        };
        const auto size = static_cast<std::uint64_t>(status.st_size);
        if (const auto fault = elfLibraryFault(readAt, size))
            m_fault = *fault;
        else if (expectedDigest) {
            const auto digest = loadedBytesDigest(readAt, size);
            if (!digest)
                m_fault = "the load segments cannot be read";
            else if (*digest != *expectedDigest)
                m_fault = "not the library this program was built with: its code or tables differ";
        }
    }
    if (!m_fault.empty()) {
        ::close(fd);
        return;
    }
    // Reached only without a fault, so the destructor has nothing to close for a refused file.
    m_fd = fd;
}

LibraryFile::~LibraryFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

// The source is left with -1, so just one of the two closes the descriptor.
LibraryFile::LibraryFile(LibraryFile &&other) noexcept
    : m_path(std::move(other.m_path)), m_fd(std::exchange(other.m_fd, -1)),
      m_fault(std::move(other.m_fault))
{
}

LibraryFile &LibraryFile::operator=(LibraryFile &&other) noexcept
{
    // The descriptor held before passes to other, whose destructor closes it.
    std::swap(m_path, other.m_path);
    std::swap(m_fd, other.m_fd);
    std::swap(m_fault, other.m_fault);
    return *this;
}

bool LibraryFile::renumber()
{
    if (m_fd < 0)
        return false;
    // Duplicates before closing, so the number must change: from 5, with 6 in use, it becomes 7.
    // On failure the old descriptor stays valid.
    const int moved = ::fcntl(m_fd, F_DUPFD_CLOEXEC, m_fd + 1);
    if (moved < 0)
        return false;
    ::close(m_fd);
    m_fd = moved;
    return true;
}

// The name holds only while this object keeps the descriptor, and renumber() changes it, so ask
// again afterwards.
std::string LibraryFile::loadPath() const
{
    if (m_fd < 0)
        return {};
    return "/proc/self/fd/" + std::to_string(m_fd);
}

} // namespace loader
