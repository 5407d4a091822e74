#pragma once

#include "ElfDynamic.h"

#include <cstdint>
#include <optional>
#include <string>

namespace loader {

// The symbol table as the system loader reads it. Its hash table says how many symbols it
// holds at least (found by walking every chain to its end); the loader knows no other bound,
// and reads any symbol a relocation names beyond them too.
struct SymbolTable
{
    std::uint64_t address = 0;
    std::uint64_t count = 0;
    // The highest version index a record numbers, when the symbols have versions.
    std::optional<std::uint32_t> highestVersion;
};

// The symbol table of entries, or why its hash table would make the loader read outside the
// library's memory or walk a chain for ever. With neither hash table there is nothing to look
// symbols up in: its count is 0.
std::optional<std::string> symbolTableFault(const LoadedImage &image, const DynamicEntries &entries,
                                            SymbolTable *table);

// Why symbol index of the table would make the loader read outside the library's memory (the
// symbol, its name, its version) or hand out an address outside the library: a function
// outside its code, data outside its segments, thread-local data outside its thread-local
// segment. Undefined and absolute symbols hold no address of the library.
std::optional<std::string> symbolFault(const LoadedImage &image, const DynamicEntries &entries,
                                       const SymbolTable &table, std::uint64_t index);

// The same for every symbol the hash table counts.
std::optional<std::string> symbolsFault(const LoadedImage &image, const DynamicEntries &entries,
                                        const SymbolTable &table);

} // namespace loader
