#pragma once

#include "ElfLayout.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace loader {

// A library's dynamic section as the system loader takes it in: the value of the last entry
// of each tag (later entries of a tag replace earlier ones), and every DT_NEEDED in order.
struct DynamicEntries
{
    std::map<std::int64_t, std::uint64_t> last;
    std::vector<std::uint64_t> needed;

    bool has(std::int64_t tag) const { return last.count(tag) != 0; }
    std::uint64_t operator[](std::int64_t tag) const
    {
        const auto found = last.find(tag);
        return found == last.end() ? 0 : found->second;
    }
};

// The image's parts that the dynamic section's checks need besides it.
struct LoadedImage
{
    const ElfLayout &layout;
    // The thread-local data's segment; null when there is none.
    const Phdr *tls;
};

// "0x1a2b".
std::string hex(std::uint64_t value);

// Why what the system loader reads through the dynamic section (at dynamic) would make it
// read or write outside the library's memory, loop for ever, jump outside its code or fail
// one of its assertions, in words for a log line; nothing when it reads sound. Checked: the
// section's own end, the tags the loader asserts on or takes together, the string table and
// every string it names, the symbol table, hash table, symbol versions and relocations (see
// ElfSymbols.h, ElfRelocations.h) and the functions it calls as the library loads and
// unloads. What the tables mean (which symbol a relocation wants, whether a version exists)
// is left to the loader, which refuses that with an error of its own.
std::optional<std::string> dynamicSectionFault(const LoadedImage &image, const Phdr &dynamic);

} // namespace loader
