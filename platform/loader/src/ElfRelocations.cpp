#include "ElfRelocations.h"

#include <elf.h>
#include <map>
#include <set>

namespace loader {

namespace {

// What the loader does for a relocation type.
enum class Effect
{
    None,     // nothing
    Relative, // writes the library's base plus the addend
    Symbolic, // writes what the named symbol resolves to (a value, an offset, a size ...)
    Copy,     // copies the symbol's bytes, as many as the symbol is long
    Resolver, // calls the function at base plus the addend and writes what it returns
    Unknown,  // refuses the type, once it has looked its symbol up
};

struct Kind
{
    Effect effect;
    unsigned width; // bytes written
};

// This machine's relocation types, as its loader handles them.
Kind kindOf(std::uint32_t type)
{
#if defined(__x86_64__)
    switch (type) {
    case R_X86_64_NONE:
        return {Effect::None, 0};
    case R_X86_64_RELATIVE:
    case R_X86_64_RELATIVE64:
        return {Effect::Relative, 8};
    case R_X86_64_64:
    case R_X86_64_GLOB_DAT:
    case R_X86_64_JUMP_SLOT:
    case R_X86_64_DTPMOD64:
    case R_X86_64_DTPOFF64:
    case R_X86_64_TPOFF64:
    case R_X86_64_PC64:
    case R_X86_64_SIZE64:
        return {Effect::Symbolic, 8};
    case R_X86_64_PC32:
    case R_X86_64_32:
    case R_X86_64_32S:
    case R_X86_64_SIZE32:
        return {Effect::Symbolic, 4};
    case R_X86_64_TLSDESC:
        return {Effect::Symbolic, 16};
    case R_X86_64_COPY:
        return {Effect::Copy, 0};
    case R_X86_64_IRELATIVE:
        return {Effect::Resolver, 8};
    default:
        return {Effect::Unknown, 0};
    }
#elif defined(__aarch64__)
    switch (type) {
    case R_AARCH64_NONE:
    case 256: // R_AARCH64_NONE in its 64-bit numbering
        return {Effect::None, 0};
    case R_AARCH64_RELATIVE:
        return {Effect::Relative, 8};
    case R_AARCH64_ABS64:
    case R_AARCH64_GLOB_DAT:
    case R_AARCH64_JUMP_SLOT:
    case R_AARCH64_TLS_DTPMOD:
    case R_AARCH64_TLS_DTPREL:
    case R_AARCH64_TLS_TPREL:
        return {Effect::Symbolic, 8};
    case R_AARCH64_ABS32:
        return {Effect::Symbolic, 4};
    case R_AARCH64_TLSDESC:
        return {Effect::Symbolic, 16};
    case R_AARCH64_COPY:
        return {Effect::Copy, 0};
    case R_AARCH64_IRELATIVE:
        return {Effect::Resolver, 8};
    default:
        return {Effect::Unknown, 0};
    }
#elif defined(__i386__)
    switch (type) {
    case R_386_NONE:
        return {Effect::None, 0};
    case R_386_RELATIVE:
        return {Effect::Relative, 4};
    case R_386_32:
    case R_386_PC32:
    case R_386_GLOB_DAT:
    case R_386_JMP_SLOT:
    case R_386_TLS_TPOFF:
    case R_386_TLS_DTPMOD32:
    case R_386_TLS_DTPOFF32:
    case R_386_TLS_TPOFF32:
        return {Effect::Symbolic, 4};
    case R_386_TLS_DESC:
        return {Effect::Symbolic, 8};
    case R_386_COPY:
        return {Effect::Copy, 0};
    case R_386_IRELATIVE:
        return {Effect::Resolver, 4};
    default:
        return {Effect::Unknown, 0};
    }
#else
    // A machine whose types are not listed here: any relocation but the null one is taken
    // to write an address-sized word.
    return type == 0 ? Kind{Effect::None, 0} : Kind{Effect::Symbolic, sizeof(Addr)};
#endif
}

// The type the loader asserts for the relocations DT_RELACOUNT (DT_RELCOUNT) counts at the
// start of the table, which it applies without looking at their symbol.
#if defined(__x86_64__)
constexpr std::optional<std::uint32_t> kRelativeType = R_X86_64_RELATIVE;
#elif defined(__aarch64__)
constexpr std::optional<std::uint32_t> kRelativeType = R_AARCH64_RELATIVE;
#elif defined(__i386__)
constexpr std::optional<std::uint32_t> kRelativeType = R_386_RELATIVE;
#else
constexpr std::optional<std::uint32_t> kRelativeType;
#endif

std::uint32_t typeOf(std::uint64_t info)
{
    if constexpr (sizeof(Addr) == 8)
        return static_cast<std::uint32_t>(ELF64_R_TYPE(info));
    else
        return static_cast<std::uint32_t>(ELF32_R_TYPE(info));
}

std::uint64_t symbolOf(std::uint64_t info)
{
    if constexpr (sizeof(Addr) == 8)
        return ELF64_R_SYM(info);
    else
        return ELF32_R_SYM(info);
}

// One entry of a relocation table, with its addend wherever it is kept.
struct Relocation
{
    std::uint64_t offset;
    std::uint64_t info;
    std::int64_t addend;
};

// What a relocation leaves in a slot of an array of functions the loader calls.
struct Slot
{
    bool relocated = false;
    // What the slot then holds, relative to the library's base; nothing when the symbol
    // resolves elsewhere, or a resolver chooses.
    std::optional<std::uint64_t> function;
};

class RelocationCheck
{
public:
    RelocationCheck(const LoadedImage &image, const DynamicEntries &entries,
                    const SymbolTable &table)
        : m_image(image), m_entries(entries), m_layout(image.layout), m_table(table),
          m_versioned(entries.has(DT_VERSYM)),
          m_writable((entries.has(DT_TEXTREL) || (entries[DT_FLAGS] & DF_TEXTREL) != 0) ? 0 : PF_W)
    {
        const std::pair<std::int64_t, std::int64_t> arrays[] = {{DT_INIT_ARRAY, DT_INIT_ARRAYSZ},
                                                                {DT_FINI_ARRAY, DT_FINI_ARRAYSZ}};
        for (const auto &[array, size] : arrays) {
            if (!entries.has(array))
                continue;
            if (!m_layout.inFile(entries[array], entries[size])) {
                m_arrayOutside = entries[array];
                continue;
            }
            for (std::uint64_t at = 0; withinSize(at, sizeof(Addr), entries[size]);
                 at += sizeof(Addr))
                m_slots[entries[array] + at] = Slot();
        }
    }

    // relativeCount: how many entries at the start the loader takes as relative ones.
    std::optional<std::string> table(std::uint64_t address, std::uint64_t size,
                                     std::uint64_t entrySize, std::uint64_t relativeCount,
                                     const std::string &name)
    {
        if (size % entrySize != 0)
            return name + " (" + std::to_string(size) + " bytes) are no whole number of entries";
        if (!m_layout.inFile(address, size))
            return name + " (" + std::to_string(size) + " bytes at " + hex(address) +
                   ") lie outside the library's segments";
        for (std::uint64_t i = 0; i < size / entrySize; ++i) {
            Relocation entry{};
            const std::uint64_t at = address + i * entrySize;
            if constexpr (kRelaMachine) {
                const auto rela = m_layout.read<ElfW(Rela)>(at);
                if (!rela)
                    return name + " cannot be read";
                entry = {rela->r_offset, rela->r_info, static_cast<std::int64_t>(rela->r_addend)};
            } else {
                const auto rel = m_layout.read<ElfW(Rel)>(at);
                if (!rel)
                    return name + " cannot be read";
                // The addend is what the place relocated holds.
                const auto held = m_layout.read<Addr>(rel->r_offset);
                entry = {rel->r_offset, rel->r_info, static_cast<std::int64_t>(held.value_or(0))};
            }
            if (auto fault = i < relativeCount ? counted(entry) : relocation(entry))
                return name + ", entry " + std::to_string(i) + ": " + *fault;
        }
        return std::nullopt;
    }

    // DT_RELR: addresses, each followed by bitmaps of the words after it, all relative.
    std::optional<std::string> relativeTable(std::uint64_t address, std::uint64_t size)
    {
        const std::string name = "the relative relocations (DT_RELR)";
        if (size % sizeof(Addr) != 0)
            return name + " are no whole number of entries";
        if (!m_layout.inFile(address, size))
            return name + " lie outside the library's segments";
        std::uint64_t next = 0;
        for (std::uint64_t i = 0; i < size / sizeof(Addr); ++i) {
            const auto word = m_layout.read<Addr>(address + i * sizeof(Addr));
            if (!word)
                return name + " cannot be read";
            std::vector<std::uint64_t> places;
            if ((*word & 1) == 0) {
                places.push_back(*word);
                next = *word + sizeof(Addr);
            } else {
                for (unsigned bit = 1; bit < 8 * sizeof(Addr); ++bit) {
                    if ((*word >> bit) & 1)
                        places.push_back(next + (bit - 1) * sizeof(Addr));
                }
                next += (8 * sizeof(Addr) - 1) * sizeof(Addr);
            }
            for (const std::uint64_t place : places) {
                if (!m_layout.inMemory(place, sizeof(Addr), m_writable))
                    return name + ", entry " + std::to_string(i) + ": writes at " + hex(place) +
                           ", outside the library's writable segments";
                if (auto slot = m_slots.find(place); slot != m_slots.end())
                    slot->second = {true, m_layout.read<Addr>(place).value_or(0)};
            }
        }
        return std::nullopt;
    }

    // The functions the loader calls as the library loads and unloads.
    std::optional<std::string> calls(const DynamicEntries &entries) const
    {
        const std::pair<std::int64_t, const char *> single[] = {
            {DT_INIT, "initialisation function (DT_INIT)"},
            {DT_FINI, "finalisation function (DT_FINI)"}};
        for (const auto &[tag, what] : single) {
            if (entries.has(tag) && !m_layout.inMemory(entries[tag], 1, PF_X))
                return std::string("its ") + what + " at " + hex(entries[tag]) +
                       " lies outside the library's code";
        }
        if (m_arrayOutside)
            return "its list of functions to call at load or unload (at " + hex(*m_arrayOutside) +
                   ") lies outside the library's segments";
        for (const auto &[place, slot] : m_slots) {
            if (!slot.relocated)
                return "the function to call at load or unload listed at " + hex(place) +
                       " is never relocated";
            if (slot.function && !m_layout.inMemory(*slot.function, 1, PF_X))
                return "the function to call at load or unload listed at " + hex(place) + " is " +
                       hex(*slot.function) + ", outside the library's code";
        }
        return std::nullopt;
    }

private:
    // One of the relative relocations counted at the start: the loader asserts its type and
    // writes the base plus the addend, nothing else.
    std::optional<std::string> counted(const Relocation &entry)
    {
        const std::uint32_t type = typeOf(entry.info);
        if (kRelativeType && type != *kRelativeType)
            return "counted among the relative relocations (DT_RELACOUNT) but of type " +
                   std::to_string(type);
        return written(Kind{Effect::Relative, sizeof(Addr)}, type, entry, std::nullopt);
    }

    std::optional<std::string> relocation(const Relocation &entry)
    {
        const std::uint32_t type = typeOf(entry.info);
        const std::uint64_t symbolIndex = symbolOf(entry.info);
        const Kind kind = kindOf(type);
        // With symbol versions, the loader reads the version of every entry's symbol first,
        // whatever its type.
        const bool looksUp =
            m_versioned || (kind.effect != Effect::None && kind.effect != Effect::Relative);
        // Those the hash table counts are checked already; the loader reads any other too.
        if (symbolIndex >= m_table.count && looksUp && m_checked.insert(symbolIndex).second) {
            if (auto fault = symbolFault(m_image, m_entries, m_table, symbolIndex))
                return fault;
        }
        if (kind.effect == Effect::None)
            return std::nullopt;
        std::optional<Sym> symbol;
        if (symbolIndex != 0 && kind.effect != Effect::Relative) {
            symbol = m_layout.read<Sym>(m_table.address + symbolIndex * sizeof(Sym));
            if (!symbol)
                return std::string("its symbol cannot be read");
        }
        return written(kind, type, entry, symbol);
    }

    // Where the loader writes for a relocation of this kind, and what an array slot then holds.
    std::optional<std::string> written(const Kind &kind, std::uint32_t type,
                                       const Relocation &entry, const std::optional<Sym> &symbol)
    {
        std::uint64_t width = kind.width;
        switch (kind.effect) {
        case Effect::Unknown:
            return std::nullopt;
        case Effect::Copy:
            width = symbol ? symbol->st_size : 0;
            break;
        case Effect::Resolver:
            if (!m_layout.inMemory(static_cast<std::uint64_t>(entry.addend), 1, PF_X))
                return "type " + std::to_string(type) + " calls " +
                       hex(static_cast<std::uint64_t>(entry.addend)) +
                       ", outside the library's code";
            break;
        default:
            break;
        }
        if (!m_layout.inMemory(entry.offset, width, m_writable))
            return "type " + std::to_string(type) + " writes " + std::to_string(width) +
                   " bytes at " + hex(entry.offset) + ", outside the library's writable segments";
        if (auto slot = m_slots.find(entry.offset); slot != m_slots.end())
            slot->second = {true, functionWritten(kind.effect, entry, symbol)};
        return std::nullopt;
    }

    // The function a relocation puts in a slot, relative to the base; nothing when it is
    // not the library's own to check.
    static std::optional<std::uint64_t> functionWritten(Effect effect, const Relocation &entry,
                                                        const std::optional<Sym> &symbol)
    {
        if (effect == Effect::Relative)
            return static_cast<std::uint64_t>(entry.addend);
        if (effect == Effect::Symbolic && symbol && symbol->st_shndx != SHN_UNDEF &&
            symbol->st_shndx != SHN_ABS)
            return symbol->st_value + static_cast<std::uint64_t>(kRelaMachine ? entry.addend : 0);
        return std::nullopt;
    }

    const LoadedImage &m_image;
    const DynamicEntries &m_entries;
    const ElfLayout &m_layout;
    const SymbolTable &m_table;
    std::set<std::uint64_t> m_checked;
    bool m_versioned;
    std::uint32_t m_writable;
    std::map<std::uint64_t, Slot> m_slots;
    std::optional<std::uint64_t> m_arrayOutside;
};

} // namespace

std::optional<std::string> relocationsFault(const LoadedImage &image, const DynamicEntries &entries,
                                            const SymbolTable &table)
{
    RelocationCheck check(image, entries, table);
    const std::int64_t relocations = kRelaMachine ? DT_RELA : DT_REL;
    const std::int64_t size = kRelaMachine ? DT_RELASZ : DT_RELSZ;
    const std::uint64_t entrySize = kRelaMachine ? sizeof(ElfW(Rela)) : sizeof(ElfW(Rel));
    const std::int64_t relativeCount = kRelaMachine ? DT_RELACOUNT : DT_RELCOUNT;
    if (entries.has(relocations)) {
        if (auto fault = check.table(entries[relocations], entries[size], entrySize,
                                     entries[relativeCount], "the dynamic relocations"))
            return fault;
    }
    if (entries.has(DT_JMPREL)) {
        if (auto fault = check.table(entries[DT_JMPREL], entries[DT_PLTRELSZ], entrySize, 0,
                                     "the PLT relocations"))
            return fault;
    }
#ifdef DT_RELR
    if (entries.has(DT_RELR)) {
        if (auto fault = check.relativeTable(entries[DT_RELR], entries[DT_RELRSZ]))
            return fault;
    }
#endif
    return check.calls(entries);
}

} // namespace loader
