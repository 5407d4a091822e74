#include "ElfVersions.h"

#include <algorithm>
#include <elf.h>

namespace loader {

namespace {

using Verneed = ElfW(Verneed);
using Vernaux = ElfW(Vernaux);
using Verdef = ElfW(Verdef);
using Verdaux = ElfW(Verdaux);

// The highest version index a record names: the loader makes room for that many versions
// and takes each symbol's version by its index, unchecked.
struct VersionIndices
{
    std::uint32_t highest = 0;
};

// The versions the library needs from its dependencies: a list of files, each with a list of
// versions, both linked by forward offsets that 0 ends.
std::optional<std::string> neededFault(const LoadedImage &image, const DynamicEntries &entries,
                                       VersionIndices *indices)
{
    const ElfLayout &layout = image.layout;
    const std::uint64_t strings = entries[DT_STRTAB];
    const std::uint64_t stringsSize = entries[DT_STRSZ];
    std::vector<std::string> needed;
    for (const std::uint64_t name : entries.needed)
        needed.push_back(layout.string(strings, stringsSize, name).value_or(""));

    std::uint64_t at = entries[DT_VERNEED];
    for (int record = 1;; ++record) {
        const auto file = layout.read<Verneed>(at);
        if (!file)
            return "needed-version record " + std::to_string(record) + " at " + hex(at) +
                   " lies outside the library's segments";
        // The loader refuses a record of another format itself, reading no further.
        if (file->vn_version != 1)
            return std::nullopt;
        const auto fileName = layout.string(strings, stringsSize, file->vn_file);
        if (!fileName)
            return "the file of needed-version record " + std::to_string(record) +
                   " runs outside the string table";
        // The loader asserts that it is among those it has loaded for the library.
        if (std::find(needed.begin(), needed.end(), *fileName) == needed.end())
            return "needed-version record " + std::to_string(record) + " names " + *fileName +
                   ", which is no library it depends on";
        std::uint64_t versionAt = at + file->vn_aux;
        for (int version = 1;; ++version) {
            const auto aux = layout.read<Vernaux>(versionAt);
            if (!aux)
                return "needed version " + std::to_string(version) + " of " + *fileName +
                       " lies outside the library's segments";
            if (!layout.string(strings, stringsSize, aux->vna_name))
                return "the name of needed version " + std::to_string(version) + " of " +
                       *fileName + " runs outside the string table";
            indices->highest = std::max<std::uint32_t>(indices->highest, aux->vna_other & 0x7fff);
            if (aux->vna_next == 0)
                break;
            versionAt += aux->vna_next;
        }
        if (file->vn_next == 0)
            return std::nullopt;
        at += file->vn_next;
    }
}

// The versions the library defines: a list linked as above, each with its names.
std::optional<std::string> definedFault(const LoadedImage &image, const DynamicEntries &entries,
                                        VersionIndices *indices)
{
    const ElfLayout &layout = image.layout;
    std::uint64_t at = entries[DT_VERDEF];
    for (int record = 1;; ++record) {
        const auto definition = layout.read<Verdef>(at);
        if (!definition)
            return "version definition " + std::to_string(record) + " at " + hex(at) +
                   " lies outside the library's segments";
        if (definition->vd_version != 1)
            return std::nullopt;
        const auto name = layout.read<Verdaux>(at + definition->vd_aux);
        if (!name)
            return "the name of version definition " + std::to_string(record) +
                   " lies outside the library's segments";
        if (!layout.string(entries[DT_STRTAB], entries[DT_STRSZ], name->vda_name))
            return "the name of version definition " + std::to_string(record) +
                   " runs outside the string table";
        if ((definition->vd_flags & VER_FLG_BASE) == 0)
            indices->highest =
                std::max<std::uint32_t>(indices->highest, definition->vd_ndx & 0x7fff);
        if (definition->vd_next == 0)
            return std::nullopt;
        at += definition->vd_next;
    }
}

} // namespace

std::optional<std::string> versionsFault(const LoadedImage &image, const DynamicEntries &entries,
                                         SymbolTable *table)
{
    VersionIndices indices;
    if (entries.has(DT_VERNEED)) {
        if (auto fault = neededFault(image, entries, &indices))
            return fault;
    }
    if (entries.has(DT_VERDEF)) {
        if (auto fault = definedFault(image, entries, &indices))
            return fault;
    }
    if (!entries.has(DT_VERSYM))
        return std::nullopt;
    // With no version numbered the loader makes no room for versions at all, yet takes each
    // relocated symbol's from there.
    if (indices.highest == 0)
        return std::string("symbol versions (DT_VERSYM) but no version records that number them");
    const std::uint64_t versions = entries[DT_VERSYM];
    // At least the first: the loader reads it for relocations that name no symbol.
    if (!image.layout.inFile(versions, std::max<std::uint64_t>(table->count, 1) * 2))
        return "the symbol versions (" + std::to_string(table->count) + " at " + hex(versions) +
               ") lie outside the library's segments";
    table->highestVersion = indices.highest;
    return std::nullopt;
}

} // namespace loader
