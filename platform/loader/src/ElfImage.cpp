#include "ElfImage.h"

#include <algorithm>
#include <cstring>
#include <dlfcn.h>
#include <elf.h>
#include <vector>

namespace loader {

namespace {

constexpr unsigned char kClass = sizeof(void *) == 8 ? ELFCLASS64 : ELFCLASS32;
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

// "a 32-bit ELF file", "an ELF file of unknown class 7".
std::string ofClass(unsigned char elfClass)
{
    if (elfClass == ELFCLASS64 || elfClass == ELFCLASS32)
        return elfClass == ELFCLASS64 ? "a 64-bit ELF file" : "a 32-bit ELF file";
    return "an ELF file of unknown class " + std::to_string(elfClass);
}

std::string ofByteOrder(unsigned char encoding)
{
    if (encoding == ELFDATA2LSB || encoding == ELFDATA2MSB)
        return encoding == ELFDATA2LSB ? "a little-endian ELF file" : "a big-endian ELF file";
    return "an ELF file of unknown byte order " + std::to_string(encoding);
}

// A part of the file that does not lie whole inside it: the file ends inside the part or
// before it.
std::string cutShort(std::uint64_t fileSize, const char *part, std::uint64_t offset,
                     std::uint64_t length)
{
    return "cut short at " + std::to_string(fileSize) + " bytes, " +
           (offset < fileSize ? "inside " : "before ") + part + " of " + std::to_string(length) +
           " bytes from byte " + std::to_string(offset);
}

// Every load segment's file part inside the file, and none over another's, so that reading
// them all reads no byte twice.
std::optional<std::string> loadSegmentsFault(const std::vector<Phdr> &segments,
                                             std::uint64_t fileSize)
{
    std::vector<const Phdr *> loads;
    for (const Phdr &segment : segments) {
        // A segment with no bytes of the file is made of zeros in memory.
        if (segment.p_type != PT_LOAD || segment.p_filesz == 0)
            continue;
        if (!withinSize(segment.p_offset, segment.p_filesz, fileSize))
            return cutShort(fileSize, "the load segment", segment.p_offset, segment.p_filesz);
        loads.push_back(&segment);
    }
    std::sort(loads.begin(), loads.end(),
              [](const Phdr *a, const Phdr *b) { return a->p_offset < b->p_offset; });
    for (std::size_t i = 1; i < loads.size(); ++i) {
        const Phdr &before = *loads[i - 1];
        const Phdr &after = *loads[i];
        if (after.p_offset < before.p_offset + before.p_filesz)
            return "the load segments of " + std::to_string(before.p_filesz) + " bytes from byte " +
                   std::to_string(before.p_offset) + " and of " + std::to_string(after.p_filesz) +
                   " bytes from byte " + std::to_string(after.p_offset) + " overlap in the file";
    }
    return std::nullopt;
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
    unsigned char ident[EI_NIDENT] = {};
    if (fileSize >= EI_NIDENT && !readAt(0, ident, sizeof ident))
        return std::string("the ELF header cannot be read");
    if (fileSize < EI_NIDENT || std::memcmp(ident, ELFMAG, SELFMAG) != 0)
        return "not an ELF file (" + std::to_string(fileSize) + " bytes)";
    if (ident[EI_CLASS] != kClass)
        return ofClass(ident[EI_CLASS]) + "; this machine loads " +
               (kClass == ELFCLASS64 ? "64-bit" : "32-bit") + " ones";
    if (ident[EI_DATA] != kDataEncoding)
        return ofByteOrder(ident[EI_DATA]) + "; this machine loads " +
               (kDataEncoding == ELFDATA2LSB ? "little-endian" : "big-endian") + " ones";

    Ehdr header{};
    if (fileSize < sizeof header || !readAt(0, &header, sizeof header))
        return "the ELF header is cut short (" + std::to_string(fileSize) + " bytes)";
    if (header.e_type != ET_DYN)
        return "not a shared library (ELF type " + std::to_string(header.e_type) + ")";
    if (header.e_machine != thisElfMachine())
        return "built for " + machineName(header.e_machine) + "; this machine is " +
               machineName(thisElfMachine());
    // Read as the digest reads them: this machine's program headers, e_phnum of them. A
    // library without any maps nothing; its digest is not the built library's.
    if (header.e_phnum == 0)
        return std::nullopt;
    std::vector<Phdr> segments(header.e_phnum);
    const std::uint64_t tableSize = segments.size() * sizeof(Phdr);
    if (!withinSize(header.e_phoff, tableSize, fileSize))
        return cutShort(fileSize, "the program headers", header.e_phoff, tableSize);
    if (!readAt(header.e_phoff, segments.data(), tableSize))
        return std::string("the program headers cannot be read");
    return loadSegmentsFault(segments, fileSize);
}

} // namespace loader
