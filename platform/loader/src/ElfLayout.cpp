/*
 * Answers questions about a library's memory from its file, without mapping it. An address is
 * first matched to a load segment, then turned into a file offset, and the bytes come through a
 * cache of file pages filled by readAt. Strings are read in small chunks on top of that. Since
 * const reads change the cache, one ElfLayout must not be used from several threads at once.
 */
#include "ElfLayout.h"

#include <algorithm>
#include <cstring>

namespace loader {

namespace {

constexpr std::size_t kPageSize = 4096;
// At 4096 bytes a page, at most 1 MiB is held.
constexpr std::size_t kPagesKept = 256;

} // namespace

ElfLayout::ElfLayout(const ReadAt &readAt, std::uint64_t fileSize, std::vector<Phdr> loads)
    : m_readAt(readAt), m_fileSize(fileSize), m_loads(std::move(loads))
{
}

const Phdr *ElfLayout::segmentOf(std::uint64_t address, std::uint64_t size) const
{
    for (const Phdr &load : m_loads) {
        // The first test keeps the subtraction from wrapping. For a segment at 0x1000 of 0x200
        // bytes, 0x10 bytes at 0x11f0 just fit and 0x11 do not. A range that runs on into a
        // neighbouring segment belongs to neither.
        if (address >= load.p_vaddr && withinSize(address - load.p_vaddr, size, load.p_memsz))
            return &load;
    }
    return nullptr;
}

bool ElfLayout::inMemory(std::uint64_t address, std::uint64_t size, std::uint32_t flags) const
{
    const Phdr *load = segmentOf(address, size);
    return load != nullptr && (load->p_flags & flags) == flags;
}

bool ElfLayout::inFile(std::uint64_t address, std::uint64_t size) const
{
    // Does not go through segmentOf, which measures against p_memsz and would accept the
    // zero-filled tail.
    for (const Phdr &load : m_loads) {
        if (address >= load.p_vaddr && withinSize(address - load.p_vaddr, size, load.p_filesz))
            return true;
    }
    return false;
}

bool ElfLayout::readFile(std::uint64_t offset, void *out, std::size_t size) const
{
    auto *bytes = static_cast<unsigned char *>(out);
    while (size > 0) {
        // Each round copies from one page: 10 bytes at offset 4090 take 6 from page 0 and 4 from
        // page 4096.
        const std::uint64_t page = offset - offset % kPageSize;
        auto held = m_pages.find(page);
        if (held == m_pages.end()) {
            if (page >= m_fileSize)
                return false;
            // Drops all pages at once; no reference into the cache is held over from an earlier
            // round.
            if (m_pages.size() >= kPagesKept)
                m_pages.clear();
            // The last page of a file may be short.
            std::vector<unsigned char> fresh(
                static_cast<std::size_t>(std::min<std::uint64_t>(kPageSize, m_fileSize - page)));
            if (!m_readAt(page, fresh.data(), fresh.size()))
                return false;
            held = m_pages.emplace(page, std::move(fresh)).first;
        }
        const std::vector<unsigned char> &bytesOfPage = held->second;
        const std::size_t at = static_cast<std::size_t>(offset - page);
        // Only the short last page can end before this offset, so the read runs past the file's
        // end.
        if (at >= bytesOfPage.size())
            return false;
        const std::size_t count = std::min(size, bytesOfPage.size() - at);
        std::memcpy(bytes, bytesOfPage.data() + at, count);
        bytes += count;
        size -= count;
        offset += count;
    }
    return true;
}

bool ElfLayout::read(std::uint64_t address, void *out, std::size_t size) const
{
    const Phdr *load = segmentOf(address, size);
    if (load == nullptr)
        return false;
    const std::uint64_t from = address - load->p_vaddr;
    // The loader maps the file part and fills the rest with zeros.
    const std::uint64_t fromFile =
        from < load->p_filesz ? std::min<std::uint64_t>(size, load->p_filesz - from) : 0;
    auto *bytes = static_cast<unsigned char *>(out);
    std::memset(bytes + fromFile, 0, size - fromFile);
    return fromFile == 0 ||
           readFile(load->p_offset + from, bytes, static_cast<std::size_t>(fromFile));
}

std::optional<std::string> ElfLayout::string(std::uint64_t table, std::uint64_t tableSize,
                                             std::uint64_t offset) const
{
    std::string text;
    std::uint64_t at = offset;
    while (at < tableSize) {
        // Looked up again for each chunk, so a string may go on into a segment that follows
        // directly. The second test below catches table + at wrapping round.
        const Phdr *load = segmentOf(table + at, 1);
        if (load == nullptr || table + at < table)
            return std::nullopt;
        // Keeps the chunk inside this segment, as read refuses a range that crosses its end.
        const std::uint64_t inSegment = load->p_vaddr + load->p_memsz - (table + at);
        char chunk[64];
        const auto count = static_cast<std::size_t>(
            std::min<std::uint64_t>({sizeof chunk, tableSize - at, inSegment}));
        if (!read(table + at, chunk, count))
            return std::nullopt;
        if (const void *end = std::memchr(chunk, '\0', count)) {
            text.append(chunk, static_cast<const char *>(end) - chunk);
            return text;
        }
        text.append(chunk, count);
        at += count;
    }
    // Reached when offset is not below tableSize or no NUL came before the table's end.
    return std::nullopt;
}

} // namespace loader
