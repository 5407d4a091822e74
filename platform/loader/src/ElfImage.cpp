#include "ElfImage.h"

#include "ElfDynamic.h"
#include "ElfLayout.h"

#include <cstring>
#include <dlfcn.h>
#include <elf.h>
#include <unistd.h>
#include <vector>

namespace loader {

namespace {

constexpr bool k64Bit = sizeof(void *) == 8;
constexpr unsigned char kClass = k64Bit ? ELFCLASS64 : ELFCLASS32;
constexpr unsigned char kDataEncoding =
    __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? ELFDATA2LSB : ELFDATA2MSB;

// Names for the machines a foreign library most likely comes from.
constexpr struct
{
    std::uint16_t machine;
    const char *name;
} kMachineNames[] = {
    {EM_X86_64, "x86-64"}, {EM_386, "x86"},          {EM_AARCH64, "AArch64"},
    {EM_ARM, "ARM"},       {EM_PPC64, "PowerPC 64"}, {EM_PPC, "PowerPC"},
    {EM_S390, "S/390"},    {EM_MIPS, "MIPS"},        {EM_RISCV, "RISC-V"},
};

std::string machineName(unsigned machine)
{
    const std::string number = "ELF machine " + std::to_string(machine);
    for (const auto &known : kMachineNames) {
        if (known.machine == machine)
            return std::string(known.name) + " (" + number + ")";
    }
    return number;
}

const char *className(unsigned char elfClass)
{
    return elfClass == ELFCLASS64 ? "64-bit" : elfClass == ELFCLASS32 ? "32-bit" : "unknown-class";
}

const char *encodingName(unsigned char encoding)
{
    return encoding == ELFDATA2LSB   ? "little-endian"
           : encoding == ELFDATA2MSB ? "big-endian"
                                     : "unknown-byte-order";
}

bool withinFile(std::uint64_t first, std::uint64_t length, std::uint64_t size)
{
    return withinSize(first, length, size);
}

std::uint64_t pageSize()
{
    const long size = ::sysconf(_SC_PAGESIZE);
    return size > 0 ? static_cast<std::uint64_t>(size) : 4096;
}

std::string segmentName(std::size_t index)
{
    return "program header " + std::to_string(index);
}

// The load segments as the loader maps them: each file part no larger than its memory, in
// ascending order, and none on a page of another, where it would be mapped over it.
std::optional<std::string> loadSegmentsFault(const std::vector<Phdr> &segments,
                                             std::uint64_t fileSize)
{
    const std::uint64_t page = pageSize();
    const Phdr *previous = nullptr;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const Phdr &segment = segments[i];
        if (segment.p_type != PT_LOAD)
            continue;
        // The loader maps these bytes; a page of them past the end faults when touched.
        if (!withinFile(segment.p_offset, segment.p_filesz, fileSize))
            return "the file ends at byte " + std::to_string(fileSize) +
                   ", inside the load segment of bytes " + std::to_string(segment.p_offset) +
                   " to " + std::to_string(std::uint64_t{segment.p_offset} + segment.p_filesz);
        if (segment.p_filesz > segment.p_memsz)
            return "the load segment of " + segmentName(i) + " has " +
                   std::to_string(segment.p_filesz) + " bytes in the file but only " +
                   std::to_string(segment.p_memsz) + " in memory";
        if (!withinSize(segment.p_vaddr, segment.p_memsz, ~std::uint64_t{0} - page))
            return "the load segment of " + segmentName(i) + " runs past the end of memory";
        if (previous != nullptr) {
            const std::uint64_t previousEnd = previous->p_vaddr + previous->p_memsz;
            const std::uint64_t firstPage = segment.p_vaddr - segment.p_vaddr % page;
            if (firstPage < previousEnd + (page - previousEnd % page) % page)
                return "the load segment of " + segmentName(i) + " (at " + hex(segment.p_vaddr) +
                       ") lies over or before the one before it (which ends at " +
                       hex(previousEnd) + ")";
        }
        previous = &segment;
    }
    if (previous == nullptr)
        return std::string("no load segment");
    return std::nullopt;
}

// The property notes the loader reads (the machine's features a library needs): each note,
// name and description inside the segment.
std::optional<std::string> propertyNotesFault(const ElfLayout &layout, const Phdr &notes)
{
    const std::uint64_t align = notes.p_align < 4 ? 4 : notes.p_align;
    auto aligned = [align](std::uint64_t size) { return size + (align - size % align) % align; };
    std::uint64_t at = 0;
    while (at < notes.p_memsz) {
        ElfW(Nhdr) note{};
        if (!withinSize(at, sizeof note, notes.p_memsz) ||
            !layout.read(notes.p_vaddr + at, &note, sizeof note))
            return std::string("the property notes are cut short");
        const std::uint64_t length = aligned(sizeof note + note.n_namesz) + aligned(note.n_descsz);
        if (!withinSize(at, length, notes.p_memsz))
            return "a property note of " + std::to_string(note.n_descsz) +
                   " bytes runs past the end of its segment";
        at += length;
    }
    return std::nullopt;
}

// The other segments the loader reads, relies on or changes the protection of, each inside
// the memory of a load segment; the thread-local one consistent in itself.
std::optional<std::string> otherSegmentsFault(const ElfLayout &layout, const Ehdr &header,
                                              const std::vector<Phdr> &segments)
{
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const Phdr &segment = segments[i];
        const char *what = nullptr;
        std::uint64_t size = segment.p_memsz;
        switch (segment.p_type) {
        case PT_DYNAMIC:
            what = "the dynamic section";
            break;
        case PT_GNU_RELRO:
            what = "the part made read-only after relocation (PT_GNU_RELRO)";
            break;
        case PT_PHDR:
            what = "the program headers in memory (PT_PHDR)";
            size = std::uint64_t{header.e_phnum} * sizeof(Phdr);
            break;
        case PT_GNU_PROPERTY:
            what = "the property notes";
            break;
        case PT_TLS:
            what = "the thread-local data's first image";
            if (segment.p_filesz > segment.p_memsz)
                return "the thread-local segment has " + std::to_string(segment.p_filesz) +
                       " bytes in the file but only " + std::to_string(segment.p_memsz) +
                       " in memory";
            if ((segment.p_align & (segment.p_align - 1)) != 0)
                return "the thread-local segment's alignment " + std::to_string(segment.p_align) +
                       " is no power of two";
            size = segment.p_filesz;
            break;
        default:
            break;
        }
        if (what == nullptr)
            continue;
        // The loader walks the dynamic section and the notes to their end: they must be
        // in the file, where their length is bounded by its.
        const bool walked = segment.p_type == PT_DYNAMIC || segment.p_type == PT_GNU_PROPERTY;
        if (walked ? !layout.inFile(segment.p_vaddr, size)
                   : !layout.inMemory(segment.p_vaddr, size))
            return std::string(what) + " (" + segmentName(i) + ", " + std::to_string(size) +
                   " bytes at " + hex(segment.p_vaddr) + ") lies outside the library's segments";
        if (segment.p_type == PT_GNU_PROPERTY) {
            if (auto fault = propertyNotesFault(layout, segment))
                return fault;
        }
    }
    return std::nullopt;
}

// The last segment of a type, as the loader takes it; null when there is none.
const Phdr *lastOf(const std::vector<Phdr> &segments, std::uint32_t type)
{
    const Phdr *last = nullptr;
    for (const Phdr &segment : segments) {
        if (segment.p_type == type)
            last = &segment;
    }
    return last;
}

} // namespace

std::uint16_t machineOfThisCode()
{
    // The ELF header of the code holding this function, as it is mapped in memory: the
    // kernel or the loader mapped it for this machine, so its machine is this machine's.
    // No file, and so no file descriptor, is needed.
    Dl_info info{};
    if (dladdr(reinterpret_cast<void *>(&machineOfThisCode), &info) == 0 ||
        info.dli_fbase == nullptr)
        return EM_NONE;
    Ehdr header{};
    std::memcpy(&header, info.dli_fbase, sizeof header);
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0)
        return EM_NONE;
    return header.e_machine;
}

std::uint16_t thisElfMachine()
{
    static const std::uint16_t machine = machineOfThisCode();
    return machine;
}

std::optional<std::string> elfLibraryFault(const ReadAt &readAt, std::uint64_t fileSize)
{
    const std::string ofSize = " (" + std::to_string(fileSize) + " bytes)";
    unsigned char ident[EI_NIDENT] = {};
    if (fileSize >= EI_NIDENT && !readAt(0, ident, sizeof ident))
        return std::string("the ELF header cannot be read");
    if (fileSize < EI_NIDENT || ident[EI_MAG0] != ELFMAG0 || ident[EI_MAG1] != ELFMAG1 ||
        ident[EI_MAG2] != ELFMAG2 || ident[EI_MAG3] != ELFMAG3)
        return "not an ELF file" + ofSize;
    if (ident[EI_CLASS] != kClass)
        return std::string("a ") + className(ident[EI_CLASS]) + " ELF file; this machine loads " +
               className(kClass) + " ones";
    if (ident[EI_DATA] != kDataEncoding)
        return std::string("a ") + encodingName(ident[EI_DATA]) + " ELF file; this machine loads " +
               encodingName(kDataEncoding) + " ones";
    if (ident[EI_VERSION] != EV_CURRENT)
        return "ELF version " + std::to_string(ident[EI_VERSION]) + ", not " +
               std::to_string(EV_CURRENT);

    Ehdr header{};
    if (fileSize < sizeof header || !readAt(0, &header, sizeof header))
        return "the ELF header is cut short" + ofSize;
    if (header.e_type != ET_DYN)
        return "not a shared library (ELF type " + std::to_string(header.e_type) + ")";
    if (header.e_machine != thisElfMachine())
        return "built for " + machineName(header.e_machine) + "; this machine is " +
               machineName(thisElfMachine());
    if (header.e_phentsize != sizeof(Phdr))
        return "program headers of " + std::to_string(header.e_phentsize) + " bytes, not " +
               std::to_string(sizeof(Phdr));
    // PN_XNUM would put the count in a section header; no loadable library needs that many.
    if (header.e_phnum == 0 || header.e_phnum >= PN_XNUM)
        return std::to_string(header.e_phnum) + " program headers";
    const std::uint64_t tableSize = std::uint64_t{header.e_phnum} * sizeof(Phdr);
    if (!withinFile(header.e_phoff, tableSize, fileSize))
        return "the program headers lie past the end of the file" + ofSize;
    std::vector<Phdr> segments(header.e_phnum);
    if (!readAt(header.e_phoff, segments.data(), tableSize))
        return "the program headers cannot be read";
    if (auto fault = loadSegmentsFault(segments, fileSize))
        return fault;

    std::vector<Phdr> loads;
    for (const Phdr &segment : segments) {
        if (segment.p_type == PT_LOAD)
            loads.push_back(segment);
    }
    const ElfLayout layout(readAt, fileSize, std::move(loads));
    if (auto fault = otherSegmentsFault(layout, header, segments))
        return fault;
    // Without a dynamic section the loader refuses the file itself.
    const Phdr *dynamic = lastOf(segments, PT_DYNAMIC);
    if (dynamic == nullptr)
        return std::nullopt;
    return dynamicSectionFault(LoadedImage{layout, lastOf(segments, PT_TLS)}, *dynamic);
}

} // namespace loader
