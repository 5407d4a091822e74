/*
 * Checks what a library's dynamic section would lead the system loader to read. The entries are
 * first gathered into a DynamicEntries, and the checks then run on that in a fixed order: tags,
 * strings, symbol table, versions, symbols, relocations. The first fault found is returned as text
 * and ends the run. Table contents are read through the image's ElfLayout, by address in memory
 * rather than by file offset.
 */
#include "ElfDynamic.h"

#include "ElfRelocations.h"
#include "ElfSymbols.h"
#include "ElfVersions.h"

#include <cstdio>
#include <elf.h>

namespace loader {

namespace {

// Tags whose value is an offset into the string table, with the words for them.
constexpr struct
{
    std::int64_t tag;
    const char *what;
} kStringTags[] = {
    {DT_SONAME, "its own name (DT_SONAME)"},
    {DT_RPATH, "its search path (DT_RPATH)"},
    {DT_RUNPATH, "its search path (DT_RUNPATH)"},
    {DT_AUXILIARY, "its auxiliary library (DT_AUXILIARY)"},
    {DT_FILTER, "the library it filters (DT_FILTER)"},
};

// A table tag the loader dereferences together with its size and entry-size tags.
struct TableTags
{
    std::int64_t table;
    std::int64_t size;
    std::int64_t entrySize; // 0: none
    // Compared only when entrySize is not 0.
    std::uint64_t entryBytes;
    const char *name;
};

// Looks at the entries alone, without reading the image; whether the tables lie inside the library
// is not decided here.
std::optional<std::string> tagsFault(const DynamicEntries &entries)
{
    // The loader takes these together, asserting on the entry sizes it is built for.
    const TableTags tables[] = {
        kRelaMachine ? TableTags{DT_RELA, DT_RELASZ, DT_RELAENT, sizeof(ElfW(Rela)), "DT_RELA"}
                     : TableTags{DT_REL, DT_RELSZ, DT_RELENT, sizeof(ElfW(Rel)), "DT_REL"},
        {DT_JMPREL, DT_PLTRELSZ, 0, 0, "DT_JMPREL"},
#ifdef DT_RELR
        {DT_RELR, DT_RELRSZ, DT_RELRENT, sizeof(Addr), "DT_RELR"},
#endif
        {DT_INIT_ARRAY, DT_INIT_ARRAYSZ, 0, 0, "DT_INIT_ARRAY"},
        {DT_FINI_ARRAY, DT_FINI_ARRAYSZ, 0, 0, "DT_FINI_ARRAY"},
    };
    for (const TableTags &t : tables) {
        if (!entries.has(t.table))
            continue;
        if (!entries.has(t.size))
            return std::string(t.name) + " without its size";
        // A missing entry-size tag reads as 0 and so fails here too: on a 64-bit machine DT_RELA
        // without DT_RELAENT gives "entries of 0 bytes, not 24".
        if (t.entrySize != 0 && entries[t.entrySize] != t.entryBytes)
            return std::string(t.name) + " entries of " + std::to_string(entries[t.entrySize]) +
                   " bytes, not " + std::to_string(t.entryBytes);
    }
    if (entries.has(DT_JMPREL) && !entries.has(DT_PLTREL))
        return std::string("DT_JMPREL without DT_PLTREL to say its kind");
    // DT_PLTREL holds a tag number as its value, either DT_RELA or DT_REL, which says how the
    // entries at DT_JMPREL are laid out.
    const std::uint64_t kind = kRelaMachine ? DT_RELA : DT_REL;
    if (entries.has(DT_PLTREL) && entries[DT_PLTREL] != kind)
        return "PLT relocations of kind " + std::to_string(entries[DT_PLTREL]) + ", not " +
               (kRelaMachine ? "DT_RELA" : "DT_REL") + " as this machine's";
    if (entries.has(DT_SYMENT) && entries[DT_SYMENT] != sizeof(Sym))
        return "symbols of " + std::to_string(entries[DT_SYMENT]) + " bytes, not " +
               std::to_string(sizeof(Sym));
    return std::nullopt;
}

// Symbols and version records name things by offsets into the string table, so their tables need
// it as much as the tags that hold such an offset themselves.
bool needsStrings(const DynamicEntries &entries)
{
    if (!entries.needed.empty() || entries.has(DT_SYMTAB) || entries.has(DT_VERNEED) ||
        entries.has(DT_VERDEF))
        return true;
    for (const auto &t : kStringTags) {
        if (entries.has(t.tag))
            return true;
    }
    return false;
}

std::optional<std::string> stringsFault(const LoadedImage &image, const DynamicEntries &entries)
{
    if (!needsStrings(entries))
        return std::nullopt;
    if (!entries.has(DT_STRTAB) || !entries.has(DT_STRSZ))
        return std::string("names but no string table (DT_STRTAB and DT_STRSZ)");
    const std::uint64_t table = entries[DT_STRTAB];
    const std::uint64_t size = entries[DT_STRSZ];
    // The whole table must lie in one segment's file part; each name is then only checked against
    // the table's own bounds.
    if (!image.layout.inFile(table, size))
        return "the string table (" + std::to_string(size) + " bytes at " + hex(table) +
               ") lies outside the library's segments";
    // Each value is an offset into the table, and its string must reach a NUL before the table
    // ends. The message counts from 1, so the first DT_NEEDED is library 1.
    for (std::size_t i = 0; i < entries.needed.size(); ++i) {
        if (!image.layout.string(table, size, entries.needed[i]))
            return "the name of needed library " + std::to_string(i + 1) +
                   " runs outside the string table";
    }
    for (const auto &t : kStringTags) {
        if (entries.has(t.tag) && !image.layout.string(table, size, entries[t.tag]))
            return std::string("the string of ") + t.what + " runs outside the string table";
    }
    return std::nullopt;
}

} // namespace

std::string hex(std::uint64_t value)
{
    // The longest result is "0x", 16 digits and the NUL, 19 characters.
    char text[24];
    std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(value));
    return text;
}

std::optional<std::string> dynamicSectionFault(const LoadedImage &image, const Phdr &dynamic)
{
    // The loader reads entries until DT_NULL, wherever that is.
    DynamicEntries entries;
    bool ended = false;
    // Stops at DT_NULL or when no whole entry is left. With 16-byte entries and a p_memsz of 40,
    // entries at 0 and 16 are read; 32 is past 40 - 16 = 24, so the 8 bytes left over are not. A
    // segment too small for one entry ends in the missing DT_NULL fault below.
    for (std::uint64_t at = 0; !ended && withinSize(at, sizeof(Dyn), dynamic.p_memsz);
         at += sizeof(Dyn)) {
        const auto entry = image.layout.read<Dyn>(dynamic.p_vaddr + at);
        if (!entry)
            return "the dynamic section cannot be read at " + hex(dynamic.p_vaddr + at);
        if (entry->d_tag == DT_NULL)
            ended = true;
        else if (entry->d_tag == DT_NEEDED)
            entries.needed.push_back(entry->d_un.d_val);
        // d_val and d_ptr share the union, so this keeps addresses as well as sizes and offsets.
        // Assigning through the map makes a later entry of the same tag win.
        entries.last[entry->d_tag] = entry->d_un.d_val;
    }
    if (!ended)
        return std::string("the dynamic section has no DT_NULL to end it");

    // Goes first: once it passes, every table it lists that is present has its size tag too.
    if (auto fault = tagsFault(entries))
        return fault;
    if (auto fault = stringsFault(image, entries))
        return fault;
    // Shared by the remaining checks: symbolTableFault and versionsFault get it by pointer, and
    // only after both have passed is it handed to the symbol and relocation checks. Keep this
    // order.
    SymbolTable table;
    if (auto fault = symbolTableFault(image, entries, &table))
        return fault;
    if (auto fault = versionsFault(image, entries, &table))
        return fault;
    if (auto fault = symbolsFault(image, entries, table))
        return fault;
    return relocationsFault(image, entries, table);
}

} // namespace loader
