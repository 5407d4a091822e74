#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace loader {

// Reads size bytes at offset of a file into out; false when they cannot all be read.
using ReadAt = std::function<bool(std::uint64_t offset, void *out, std::size_t size)>;

// Why an ELF image is no shared library this process's loader could load without reading
// or writing outside the library, looping for ever, jumping outside its code or failing one
// of its own assertions, in words for a log line; nothing when it is one. The image must be
// an ELF file of this machine's class, byte order and machine, of type shared object, with
// program headers, every load segment's file part inside its fileSize bytes and no load
// segment mapped over another; the other segments the loader reads inside the load
// segments; and what it reads through the dynamic section sound (see ElfDynamic.h). Pure:
// reads through readAt only what the loader would read; never maps or runs anything.
std::optional<std::string> elfLibraryFault(const ReadAt &readAt, std::uint64_t fileSize);

// This machine's ELF machine number (EM_X86_64 on x86-64), as its libraries carry it: read
// from the header of this code as it is mapped in memory, so no file descriptor is needed;
// EM_NONE when that header cannot be found.
std::uint16_t thisElfMachine();
// The same, read anew at each call: what thisElfMachine keeps.
std::uint16_t machineOfThisCode();

} // namespace loader
