#pragma once

#include "ElfImage.h"

#include <optional>
#include <string>

namespace loader {

// A digest (SHA-256, in hexadecimal) of everything of a library the loader maps: each load
// segment's place and file part, in order. The ELF header's pointers to the section headers
// (e_shoff, e_shnum, e_shstrndx) count as zero: stripping a library, as packaging does,
// rewrites those and nothing else that is mapped. Two files with the same digest load as the
// same code and tables. Nothing when the image's program headers cannot be read; the image
// should have passed elfLibraryFault.
std::optional<std::string> loadedBytesDigest(const ReadAt &readAt, std::uint64_t fileSize);

} // namespace loader
