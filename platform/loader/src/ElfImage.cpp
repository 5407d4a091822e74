#include "ElfImage.h"

#include <cstdio>
#include <elf.h>
#include <type_traits>
#include <vector>

namespace loader {

namespace {

constexpr bool k64Bit = sizeof(void *) == 8;
using Ehdr = std::conditional_t<k64Bit, Elf64_Ehdr, Elf32_Ehdr>;
using Phdr = std::conditional_t<k64Bit, Elf64_Phdr, Elf32_Phdr>;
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

// first + length <= size, without overflowing.
bool withinFile(std::uint64_t first, std::uint64_t length, std::uint64_t size)
{
    return length <= size && first <= size - length;
}

} // namespace

std::uint16_t thisElfMachine()
{
    // The kernel ran this program, so its own header names the machine every library must
    // match, on any architecture; the loader needs /proc already.
    static const std::uint16_t machine = [] {
        Ehdr header{};
        std::FILE *self = std::fopen("/proc/self/exe", "rb");
        if (self == nullptr)
            return std::uint16_t{EM_NONE};
        const bool read = std::fread(&header, sizeof header, 1, self) == 1;
        std::fclose(self);
        return read ? header.e_machine : std::uint16_t{EM_NONE};
    }();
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

    int loads = 0;
    for (const Phdr &segment : segments) {
        if (segment.p_type != PT_LOAD)
            continue;
        ++loads;
        // The loader maps these bytes; a page of them past the end faults when touched.
        if (!withinFile(segment.p_offset, segment.p_filesz, fileSize))
            return "the file ends at byte " + std::to_string(fileSize) +
                   ", inside the load segment of bytes " + std::to_string(segment.p_offset) +
                   " to " + std::to_string(std::uint64_t{segment.p_offset} + segment.p_filesz);
    }
    if (loads == 0)
        return std::string("no load segment");
    return std::nullopt;
}

} // namespace loader
