#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace loader {

// Reads size bytes at offset of a file into out; false when they cannot all be read.
using ReadAt = std::function<bool(std::uint64_t offset, void *out, std::size_t size)>;

// Why an ELF image is no shared library this process could load without touching memory
// beyond the file, in words for a log line; nothing when it is one. The image must be an
// ELF file of this machine's class, byte order and machine, of type shared object, with
// program headers and every load segment's file part inside its fileSize bytes. Pure: reads
// only the header and the program headers, through readAt; never maps or runs anything.
std::optional<std::string> elfLibraryFault(const ReadAt &readAt, std::uint64_t fileSize);

// This machine's ELF machine number (EM_X86_64 on x86-64), as its libraries carry it: read
// from the running program's own header, EM_NONE when that cannot be read.
std::uint16_t thisElfMachine();

} // namespace loader
