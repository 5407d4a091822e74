#pragma once

#include "ElfImage.h"

#include <cstdint>
#include <link.h>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace loader {

// This process's own ELF structures: a library it can load has its class and byte order,
// so its bytes read as these directly.
using Ehdr = ElfW(Ehdr);
using Phdr = ElfW(Phdr);
using Dyn = ElfW(Dyn);
using Sym = ElfW(Sym);
using Addr = ElfW(Addr);

// Whether this machine's loader takes relocations with their addend in the entry (DT_RELA)
// or in the place relocated (DT_REL); it ignores the other kind.
#if defined(__x86_64__) || defined(__aarch64__) || defined(__riscv) || defined(__powerpc64__) ||   \
    defined(__s390x__) || defined(__loongarch__) || defined(__sparc__) || defined(__alpha__)
constexpr bool kRelaMachine = true;
#else
constexpr bool kRelaMachine = false;
#endif

// first + length <= size, without overflowing.
inline bool withinSize(std::uint64_t first, std::uint64_t length, std::uint64_t size)
{
    return length <= size && first <= size - length;
}

// A library's image as the system loader lays it out in memory: its load segments, each
// at its address relative to wherever the image goes, with the file's bytes behind their
// file parts and zeros after them. Reads go through readAt a page at a time, and the pages
// read are kept for the next reads (a few hundred at most). It checks nothing itself.
class ElfLayout
{
public:
    // loads: the image's load segments, already known to lie inside the file of fileSize
    // bytes.
    ElfLayout(const ReadAt &readAt, std::uint64_t fileSize, std::vector<Phdr> loads);

    // The load segment whose memory holds [address, address + size) whole; null if none.
    const Phdr *segmentOf(std::uint64_t address, std::uint64_t size) const;
    // Whether [address, address + size) lies whole in the memory of one load segment that
    // has every flag of flags (PF_R, PF_W, PF_X).
    bool inMemory(std::uint64_t address, std::uint64_t size, std::uint32_t flags = 0) const;
    // Whether [address, address + size) lies whole in the file part of one load segment:
    // where the tables the loader walks must be, so that their length is bounded by the
    // file's.
    bool inFile(std::uint64_t address, std::uint64_t size) const;
    // Reads size bytes at address, which must lie whole in one load segment's memory: the
    // file's bytes, and zeros past the segment's file part. False when they do not lie so
    // or cannot be read.
    bool read(std::uint64_t address, void *out, std::size_t size) const;
    template <typename T> std::optional<T> read(std::uint64_t address) const
    {
        T value{};
        if (!read(address, &value, sizeof value))
            return std::nullopt;
        return value;
    }
    // The NUL-terminated string at offset of the string table [table, table + tableSize);
    // nothing when it does not end inside the table.
    std::optional<std::string> string(std::uint64_t table, std::uint64_t tableSize,
                                      std::uint64_t offset) const;

private:
    bool readFile(std::uint64_t offset, void *out, std::size_t size) const;

    ReadAt m_readAt;
    std::uint64_t m_fileSize;
    std::vector<Phdr> m_loads;
    // File pages read, by offset: tables are read a few bytes at a time, back and forth.
    mutable std::unordered_map<std::uint64_t, std::vector<unsigned char>> m_pages;
};

} // namespace loader
