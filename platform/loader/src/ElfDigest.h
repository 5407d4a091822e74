#pragma once

#include "ElfImage.h"

#include <optional>
#include <string>

namespace loader {

// A digest (SHA-256, in hexadecimal) of everything of a library the loader takes from the
// file: its ELF header, its program headers (where and how each segment is mapped, and
// where the loader finds its tables) and each load segment's file part, as the file holds
// them. The ELF header's pointers to the section headers (e_shoff, e_shnum, e_shstrndx)
// count as zero: stripping a library, as packaging does, rewrites those and nothing else
// the loader takes. Two files with the same digest load as the same code and tables, mapped
// alike. Nothing when the headers or segments cannot be read; the image should have passed
// elfLibraryFault, which bounds the reading by the file's size.
std::optional<std::string> loadedBytesDigest(const ReadAt &readAt, std::uint64_t fileSize);

} // namespace loader
