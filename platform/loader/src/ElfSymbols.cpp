#include "ElfSymbols.h"

#include <algorithm>
#include <elf.h>
#include <iterator>
#include <map>
#include <vector>

namespace loader {

namespace {

unsigned char typeOf(const Sym &symbol)
{
    if constexpr (sizeof(Addr) == 8)
        return ELF64_ST_TYPE(symbol.st_info);
    else
        return ELF32_ST_TYPE(symbol.st_info);
}

// The GNU hash table: a filter, buckets naming the first symbol of each chain, and chains of
// hashes whose lowest bit ends them. The loader trusts every chain to end inside the table
// and bounds the symbol table by nothing else.
std::optional<std::string> gnuHashFault(const ElfLayout &layout, std::uint64_t table,
                                        std::uint64_t *count)
{
    std::uint32_t header[4] = {};
    if (!layout.read(table, header, sizeof header))
        return "the GNU hash table at " + hex(table) + " lies outside the library's segments";
    const std::uint32_t buckets = header[0];
    const std::uint32_t firstHashed = header[1];
    const std::uint32_t filterWords = header[2];
    // The loader asserts a power of two, and masks with one less.
    if (filterWords == 0 || (filterWords & (filterWords - 1)) != 0)
        return "the GNU hash table's filter has " + std::to_string(filterWords) +
               " words, not a power of two";
    const std::uint64_t bucketsAt =
        table + sizeof header + std::uint64_t{filterWords} * sizeof(Addr);
    const std::uint64_t chainsAt = bucketsAt + std::uint64_t{buckets} * 4;
    if (!layout.inFile(table, chainsAt - table))
        return "the GNU hash table's filter and buckets lie outside the library's segments";

    // Runs of the chains already walked: every index from a run's start up to its end
    // (the chain's last) walks to that end. Keyed by start.
    std::map<std::uint64_t, std::uint64_t> walked;
    std::optional<std::uint64_t> last;
    for (std::uint32_t b = 0; b < buckets; ++b) {
        const auto first = layout.read<std::uint32_t>(bucketsAt + std::uint64_t{b} * 4);
        if (!first)
            return "the GNU hash table's bucket " + std::to_string(b) + " cannot be read";
        if (*first == 0)
            continue;
        if (*first < firstHashed)
            return "the GNU hash table's bucket " + std::to_string(b) + " names symbol " +
                   std::to_string(*first) + ", below its first hashed symbol " +
                   std::to_string(firstHashed);
        std::uint64_t index = *first;
        std::uint64_t end = 0;
        for (;;) {
            if (auto run = walked.upper_bound(index);
                run != walked.begin() && std::prev(run)->second >= index) {
                end = std::prev(run)->second;
                break;
            }
            // Read from the file only: zeros past it would continue the chain.
            const std::uint64_t word = chainsAt + (index - firstHashed) * 4;
            const auto hash =
                layout.inFile(word, 4) ? layout.read<std::uint32_t>(word) : std::nullopt;
            if (!hash)
                return "the GNU hash table's chain from bucket " + std::to_string(b) +
                       " runs out of the library's segments";
            if ((*hash & 1) != 0) {
                end = index;
                break;
            }
            ++index;
        }
        walked[*first] = end;
        last = std::max(last.value_or(0), end);
    }
    *count = std::max<std::uint64_t>(firstHashed, last ? *last + 1 : 0);
    return std::nullopt;
}

// The System V hash table: buckets and chains of symbol indices, 0 ending a chain. The loader
// follows a chain until 0, so a chain must end, and every index must be inside the table.
std::optional<std::string> sysvHashFault(const ElfLayout &layout, std::uint64_t table,
                                         std::uint64_t *count)
{
    std::uint32_t header[2] = {};
    if (!layout.read(table, header, sizeof header))
        return "the symbol hash table at " + hex(table) + " lies outside the library's segments";
    const std::uint32_t buckets = header[0];
    const std::uint32_t chains = header[1];
    const std::uint64_t bucketsAt = table + sizeof header;
    const std::uint64_t chainsAt = bucketsAt + std::uint64_t{buckets} * 4;
    if (!layout.inFile(table, sizeof header + (std::uint64_t{buckets} + chains) * 4))
        return "the symbol hash table (" + std::to_string(buckets) + " buckets, " +
               std::to_string(chains) + " chain entries) lies outside the library's segments";
    // 0: not met yet, 1: on the walk now, 2: known to end.
    std::vector<unsigned char> state(chains, 0);
    std::vector<std::uint32_t> path;
    for (std::uint32_t b = 0; b < buckets; ++b) {
        auto next = layout.read<std::uint32_t>(bucketsAt + std::uint64_t{b} * 4);
        path.clear();
        while (next && *next != 0) {
            const std::uint32_t index = *next;
            if (index >= chains)
                return "the symbol hash table names symbol " + std::to_string(index) + " of " +
                       std::to_string(chains);
            if (state[index] == 2)
                break;
            if (state[index] == 1)
                return "the symbol hash table's chain from bucket " + std::to_string(b) +
                       " runs in a circle";
            state[index] = 1;
            path.push_back(index);
            next = layout.read<std::uint32_t>(chainsAt + std::uint64_t{index} * 4);
        }
        if (!next)
            return "the symbol hash table cannot be read";
        for (const std::uint32_t walked : path)
            state[walked] = 2;
    }
    *count = chains;
    return std::nullopt;
}

} // namespace

std::optional<std::string> symbolTableFault(const LoadedImage &image, const DynamicEntries &entries,
                                            SymbolTable *table)
{
    table->address = entries[DT_SYMTAB];
    table->count = 0;
    const bool gnu = entries.has(DT_GNU_HASH);
    if (!gnu && !entries.has(DT_HASH))
        return std::nullopt;
    if (!entries.has(DT_SYMTAB))
        return std::string("a hash table but no symbol table (DT_SYMTAB)");
    // The loader takes the GNU table when there is one, and ignores the other then.
    if (auto fault = gnu ? gnuHashFault(image.layout, entries[DT_GNU_HASH], &table->count)
                         : sysvHashFault(image.layout, entries[DT_HASH], &table->count))
        return fault;
    if (table->count > (std::uint64_t{1} << 40) / sizeof(Sym) ||
        !image.layout.inFile(table->address, table->count * sizeof(Sym)))
        return "the symbol table (" + std::to_string(table->count) + " symbols at " +
               hex(table->address) + ") lies outside the library's segments";
    return std::nullopt;
}

std::optional<std::string> symbolFault(const LoadedImage &image, const DynamicEntries &entries,
                                       const SymbolTable &table, std::uint64_t index)
{
    const ElfLayout &layout = image.layout;
    // The symbols lie one after another from the table's start, inside one segment.
    if (index >= (std::uint64_t{1} << 40) / sizeof(Sym) ||
        !layout.inFile(table.address, (index + 1) * sizeof(Sym)))
        return "symbol " + std::to_string(index) + " lies outside the library's segments";
    const auto symbol = layout.read<Sym>(table.address + index * sizeof(Sym));
    if (!symbol)
        return "symbol " + std::to_string(index) + " cannot be read";
    const auto name = layout.string(entries[DT_STRTAB], entries[DT_STRSZ], symbol->st_name);
    if (!name)
        return "the name of symbol " + std::to_string(index) + " runs outside the string table";
    const std::string called = "symbol " + std::to_string(index) + " (" + *name + ")";
    if (table.highestVersion) {
        const auto version = layout.read<std::uint16_t>(entries[DT_VERSYM] + index * 2);
        if (!version)
            return "the version of " + called + " lies outside the library's segments";
        if ((*version & 0x7fff) > *table.highestVersion)
            return called + " takes version " + std::to_string(*version & 0x7fff) +
                   "; the library has versions up to " + std::to_string(*table.highestVersion);
    }
    if (symbol->st_shndx == SHN_UNDEF || symbol->st_shndx == SHN_ABS ||
        symbol->st_shndx == SHN_COMMON)
        return std::nullopt;
    const std::uint64_t value = symbol->st_value;
    const std::uint64_t size = symbol->st_size;
    switch (typeOf(*symbol)) {
    case STT_FUNC:
    case STT_GNU_IFUNC:
        // The loader calls an indirect function's resolver while it relocates.
        if (!layout.inMemory(value, std::max<std::uint64_t>(size, 1), PF_X))
            return called + " is a function at " + hex(value) + ", outside the library's code";
        break;
    case STT_TLS:
        if (image.tls == nullptr || !withinSize(value, size, image.tls->p_memsz))
            return called + " is thread-local data at " + hex(value) +
                   ", outside the library's thread-local segment";
        break;
    case STT_OBJECT:
    case STT_NOTYPE:
        if (!layout.inMemory(value, size))
            return called + " lies at " + hex(value) + ", outside the library's segments";
        break;
    default:
        // Sections and files are never looked up; other kinds the loader skips.
        break;
    }
    return std::nullopt;
}

std::optional<std::string> symbolsFault(const LoadedImage &image, const DynamicEntries &entries,
                                        const SymbolTable &table)
{
    for (std::uint64_t i = 0; i < table.count; ++i) {
        if (auto fault = symbolFault(image, entries, table, i))
            return fault;
    }
    return std::nullopt;
}

} // namespace loader
