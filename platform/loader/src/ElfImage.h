#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <link.h>
#include <optional>
#include <string>

namespace loader {

// This process's own ELF structures: a library it can load has its class and byte order,
// so its bytes read as these directly.
using Ehdr = ElfW(Ehdr);
using Phdr = ElfW(Phdr);

// Reads size bytes at offset of a file into out; false when they cannot all be read.
using ReadAt = std::function<bool(std::uint64_t offset, void *out, std::size_t size)>;

// first + length <= size, without overflowing.
inline bool withinSize(std::uint64_t first, std::uint64_t length, std::uint64_t size)
{
    return length <= size && first <= size - length;
}

// Why a file of fileSize bytes is no shared library for this machine, in words for a log
// line; nothing when it is one. Says what its owner can act on: not an ELF file, one of
// another class, byte order or machine, no shared library, or cut short (its headers and
// every load segment's file part must lie inside it). It also sees to what reading the
// file for its digest (ElfDigest.h) needs: no two load segments' file parts overlap, so
// that reading is bounded by the file's size. Whether the library's tables are sound is
// the digest's to say: none of them is read. Pure: reads only the ELF header and the
// program headers through readAt; never maps or runs anything.
std::optional<std::string> elfLibraryFault(const ReadAt &readAt, std::uint64_t fileSize);

// This machine's ELF machine number (EM_X86_64 on x86-64), as its libraries carry it: read
// from the header of this code as it is mapped in memory, so no file descriptor is needed;
// EM_NONE when that header cannot be found.
std::uint16_t thisElfMachine();
// The same, read anew at each call: what thisElfMachine keeps.
std::uint16_t machineOfThisCode();

} // namespace loader
