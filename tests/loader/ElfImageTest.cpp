// The ELF check on images made from the real library: what the loader would map must lie
// inside the file, and the file must be a shared library of this machine.

#include <CaseName.h>
#include <DamagedLibrary.h>
#include <ElfImage.h>
#include <algorithm>
#include <cstring>
#include <elf.h>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <limits>
#include <link.h>
#include <string>
#include <vector>

namespace {

using rows::PrintTo;

using ::testing::Eq;
using ::testing::MatchesRegex;
using ::testing::StartsWith;

// Guards the two helpers below against reading or writing past a short image; a 64-bit ELF header
// takes 64 bytes.
bool holdsAHeader(const QByteArray &image)
{
    return image.size() >= qsizetype(sizeof(ElfW(Ehdr)));
}

// The image's ELF header; all zeros, and a failure, when the image is too short to hold one.
ElfW(Ehdr) headerOf(const QByteArray &image)
{
    ElfW(Ehdr) header{};
    if (!holdsAHeader(image)) {
        // ADD_FAILURE records the failure but does not leave the function, hence the return after
        // it.
        ADD_FAILURE() << "no ELF header in an image of " << image.size() << " bytes";
        return header;
    }
    // Copied and not cast, as the array's storage need not be aligned for the header type.
    std::memcpy(&header, image.constData(), sizeof header);
    return header;
}

// The counterpart of headerOf(): callers read a copy, change it and store it back here.
void setHeader(QByteArray &image, const ElfW(Ehdr) & header)
{
    if (!holdsAHeader(image)) {
        ADD_FAILURE() << "no room for an ELF header in an image of " << image.size() << " bytes";
        return;
    }
    std::memcpy(image.data(), &header, sizeof header);
}

// Calls change on each program header of image in place.
void forEachSegment(QByteArray &image, const std::function<void(ElfW(Phdr) &)> &change)
{
    // For an image too short this header is all zeros, so e_phnum is 0 and the loop does not run.
    const ElfW(Ehdr) header = headerOf(image);
    for (int i = 0; i < header.e_phnum; ++i) {
        ElfW(Phdr) segment{};
        // data() detaches the array from copies that share its bytes, so changing one image leaves
        // the library it was copied from as it was. The step is the size of this machine's program
        // header, not e_phentsize.
        char *at = image.data() + header.e_phoff + i * sizeof segment;
        std::memcpy(&segment, at, sizeof segment);
        change(segment);
        std::memcpy(at, &segment, sizeof segment);
    }
}

// Where the file part of the last load segment ends: all the loader maps.
qsizetype loadEnd(QByteArray image)
{
    // Stays 0 without a load segment. With segments of 0x500 bytes at 0x1000 and 0x100 bytes at
    // 0x2000 the end is 0x2100. The image comes by value because forEachSegment() writes each
    // header back, changed or not.
    qsizetype end = 0;
    forEachSegment(image, [&](ElfW(Phdr) & segment) {
        if (segment.p_type == PT_LOAD)
            end = std::max<qsizetype>(end, segment.p_offset + segment.p_filesz);
    });
    return end;
}

// Runs the check on an image in memory and turns \"no fault\" into an empty string, so one
// comparison serves sound and refused images alike.
std::string faultOf(const QByteArray &image)
{
    const auto fault = loader::elfLibraryFault(
        [&](std::uint64_t offset, void *out, std::size_t size) {
            // Comparing the offset first keeps the subtraction from wrapping. Offsets come from
            // damaged headers and can be close to the largest 64-bit value, where offset + size
            // would wrap to a small number.
            if (offset > std::uint64_t(image.size()) || size > image.size() - offset)
                return false;
            std::memcpy(out, image.constData() + offset, size);
            return true;
        },
        std::uint64_t(image.size()));
    return fault.value_or("");
}

// A value of type T at offset of image, or written there.
template <typename T> T at(const QByteArray &image, qint64 offset)
{
    // Stays zero when the range does not fit, including offset -1 from a failed search.
    T value{};
    // Byte by byte: GCC sees a memcpy from an empty array's storage as out of bounds.
    if (offset >= 0 && offset + qint64(sizeof value) <= image.size()) {
        auto *bytes = reinterpret_cast<char *>(&value);
        for (std::size_t i = 0; i < sizeof value; ++i)
            bytes[i] = image.at(offset + qint64(i));
    }
    return value;
}

// Writes nothing when the value does not fit. A row whose entry was not found thus leaves the
// image unchanged and fails on the fault it expects.
template <typename T> void put(QByteArray &image, qint64 offset, const T &value)
{
    if (offset >= 0 && offset + qint64(sizeof value) <= image.size())
        std::memcpy(image.data() + offset, &value, sizeof value);
}

// A section of the real library, found by name through its section headers: the test's own
// map of the file. Its address and offset are the same in the real library's segments that
// hold the tables.
struct Section
{
    // -1 with size 0 stands for a section not found; loops bounded by the size then do not run.
    qint64 offset = -1;
    qint64 size = 0;
};

// Reads names straight from the image without a bounds check, so it is meant for the real library
// and for copies whose section headers are intact.
Section section(const QByteArray &image, const char *name)
{
    const ElfW(Ehdr) header = headerOf(image);
    const auto names =
        at<ElfW(Shdr)>(image, qint64(header.e_shoff + header.e_shstrndx * sizeof(ElfW(Shdr))));
    for (int i = 0; i < header.e_shnum; ++i) {
        const auto s = at<ElfW(Shdr)>(image, qint64(header.e_shoff + i * sizeof(ElfW(Shdr))));
        if (std::strcmp(image.constData() + names.sh_offset + s.sh_name, name) == 0)
            return {qint64(s.sh_offset), qint64(s.sh_size)};
    }
    return {};
}

// The file offset of the first dynamic entry with tag; -1 when there is none.
qint64 dynamicEntry(const QByteArray &image, std::int64_t tag)
{
    const Section dynamic = section(image, ".dynamic");
    // Goes by the section's size and not by DT_NULL, so it would also find an entry behind the
    // terminator. For a missing section the first test already fails and the result is -1.
    for (qint64 entry = dynamic.offset;
         entry + qint64(sizeof(ElfW(Dyn))) <= dynamic.offset + dynamic.size;
         entry += sizeof(ElfW(Dyn))) {
        if (at<ElfW(Dyn)>(image, entry).d_tag == tag)
            return entry;
    }
    return -1;
}

// Gives 0 when the tag is missing, because at() returns zeros for offset -1.
std::uint64_t dynamicValue(const QByteArray &image, std::int64_t tag)
{
    return at<ElfW(Dyn)>(image, dynamicEntry(image, tag)).d_un.d_val;
}

// Changes the first entry with the tag only. That matters for DT_NEEDED, which can occur several
// times: the row that uses it expects needed library 1 in the message.
QByteArray withDynamic(QByteArray image, std::int64_t tag, std::uint64_t value)
{
    const qint64 entry = dynamicEntry(image, tag);
    auto dyn = at<ElfW(Dyn)>(image, entry);
    dyn.d_un.d_val = value;
    put(image, entry, dyn);
    return image;
}

// The entry with tag made one of another tag (the loader ignores DT_DEBUG's value).
QByteArray withoutDynamic(QByteArray image, std::int64_t tag, std::int64_t instead = DT_DEBUG)
{
    // The entry is renamed and not taken out, so the entries behind it keep their places and the
    // section still ends where it did.
    const qint64 entry = dynamicEntry(image, tag);
    auto dyn = at<ElfW(Dyn)>(image, entry);
    dyn.d_tag = instead;
    put(image, entry, dyn);
    return image;
}

// Relocation index of a table (".rela.dyn", ".rela.plt"), changed in place.
QByteArray withRelocation(QByteArray image, const char *table, int index,
                          const std::function<void(ElfW(Rela) &)> &change)
{
    // Entries are 24 bytes on a 64-bit machine, so index 2 starts 48 bytes into the table.
    const qint64 entry = section(image, table).offset + index * qint64(sizeof(ElfW(Rela)));
    auto rela = at<ElfW(Rela)>(image, entry);
    change(rela);
    put(image, entry, rela);
    return image;
}

// The index of the first relocation of a type in a table; -1 when there is none.
int relocationOfType(const QByteArray &image, const char *table, std::uint32_t type, int from = 0)
{
    // A missing table has size 0, so the loop does not run and the result is -1. r_info holds the
    // symbol and the type together; ELF64_R_TYPE takes the type from the low 32 bits.
    const Section rela = section(image, table);
    for (int i = from; i < rela.size / qint64(sizeof(ElfW(Rela))); ++i) {
        if (ELF64_R_TYPE(at<ElfW(Rela)>(image, rela.offset + i * sizeof(ElfW(Rela))).r_info) ==
            type)
            return i;
    }
    return -1;
}

// The dynamic symbol called name, changed in place.
QByteArray withSymbol(QByteArray image, const char *name,
                      const std::function<void(ElfW(Sym) &)> &change)
{
    // st_name is an offset into .dynstr, so both sections are needed to match a name. The loop
    // does not stop at a match: every entry with that name is changed.
    const Section symbols = section(image, ".dynsym");
    const Section strings = section(image, ".dynstr");
    for (qint64 entry = symbols.offset; entry < symbols.offset + symbols.size;
         entry += sizeof(ElfW(Sym))) {
        auto symbol = at<ElfW(Sym)>(image, entry);
        if (std::strcmp(image.constData() + strings.offset + symbol.st_name, name) == 0) {
            change(symbol);
            put(image, entry, symbol);
        }
    }
    return image;
}

// The program header of the nth segment of type, changed in place.
QByteArray withSegment(QByteArray image, std::uint32_t type, int nth,
                       const std::function<void(ElfW(Phdr) &)> &change)
{
    // Counts only segments of the wanted type, from 0, because seen++ is reached only when the
    // type matches. PT_LOAD with nth 1 is thus the second load segment, wherever it stands among
    // the program headers.
    int seen = 0;
    forEachSegment(image, [&](ElfW(Phdr) & segment) {
        if (segment.p_type == type && seen++ == nth)
            change(segment);
    });
    return image;
}

// These two describe the machine the test is built for. They choose the expected messages and fill
// in the header of the object made further down.
const bool k64Bit = sizeof(void *) == 8;
const bool kLittleEndian = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;

// One row: how to make the image, and the fault the check must report for it.
struct ImageCase
{
    const char *name;
    // Gets its own copy of the library, so one row's damage cannot reach another.
    std::function<QByteArray(QByteArray real)> make;
    ::testing::Matcher<std::string> fault; // empty: the image is sound
};

class ElfImage : public ::testing::TestWithParam<ImageCase>
{
};

TEST_P(ElfImage, IsRefusedWithItsReasonOrTakenWhenSound)
{
    const QByteArray real = realLibrary();
    // The row that keeps the first 4096 bytes would cut nothing off a smaller library.
    ASSERT_GT(real.size(), 4096);
    EXPECT_THAT(faultOf(GetParam().make(real)), GetParam().fault);
}

// Used for damage to the ELF header alone; everything behind it stays as built.
QByteArray withHeader(QByteArray image, const std::function<void(ElfW(Ehdr) &)> &change)
{
    ElfW(Ehdr) header = headerOf(image);
    change(header);
    setHeader(image, header);
    return image;
}

// Further than the library reaches, whatever its build: a Debug build with the sanitizers
// spans over 3 MiB.
constexpr ElfW(Addr) kPastAnyLibrary = 0x40000000;

// Rows that start from the real library damage one aspect of it, so the reported fault can be
// traced to that change. The images are made by functions because this table is built before
// main() runs; the library is read only once a test asks for it.
const ImageCase kImageCases[] = {
    {"TheRealLibrary", [](QByteArray real) { return real; }, Eq("")},
    // Debugging sections past the last load segment are never mapped.
    {"CutRightAfterItsLastLoadSegment", [](QByteArray real) { return real.left(loadEnd(real)); },
     Eq("")},
    {"CutOneByteShortOfIt", [](QByteArray real) { return real.left(loadEnd(real) - 1); },
     StartsWith("the file ends at byte ")},
    {"ItsFirst4096Bytes", [](QByteArray real) { return real.left(4096); },
     StartsWith("the file ends at byte 4096, inside the load segment of bytes ")},
    {"Empty", [](QByteArray) { return QByteArray(); }, Eq("not an ELF file (0 bytes)")},
    {"AScript", [](QByteArray) { return QByteArray("#!/bin/sh\nexit 0\n"); },
     Eq("not an ELF file (17 bytes)")},
    {"CutInsideTheHeader", [](QByteArray real) { return real.left(40); },
     Eq("the ELF header is cut short (40 bytes)")},
    {"OfTheOtherClass", [](QByteArray) { return otherClassSharedObject(); },
     Eq(k64Bit ? "a 32-bit ELF file; this machine loads 64-bit ones"
               : "a 64-bit ELF file; this machine loads 32-bit ones")},
    {"OfTheOtherByteOrder",
     [](QByteArray real) {
         // Only the mark changes, while the fields behind it keep this machine's order. The
         // expected message therefore requires the mark to be judged before those fields are.
         real[EI_DATA] = kLittleEndian ? ELFDATA2MSB : ELFDATA2LSB;
         return real;
     },
     Eq(kLittleEndian ? "a big-endian ELF file; this machine loads little-endian ones"
                      : "a little-endian ELF file; this machine loads big-endian ones")},
    {"ForAnotherMachine",
     [](QByteArray real) {
         return withHeader(real, [](ElfW(Ehdr) & h) { h.e_machine = otherElfMachine(); });
     },
     StartsWith("built for ")},
    {"AnExecutable",
     [](QByteArray real) { return withHeader(real, [](ElfW(Ehdr) & h) { h.e_type = ET_EXEC; }); },
     Eq("not a shared library (ELF type 2)")},
    {"ProgramHeadersPastTheEnd",
     [](QByteArray real) {
         const auto size = real.size();
         // The table starts inside the file, but only 8 bytes remain where a 64-bit program header
         // needs 56. Checking the start alone would miss this.
         return withHeader(real, [size](ElfW(Ehdr) & h) { h.e_phoff = size - 8; });
     },
     StartsWith("the program headers lie past the end of the file (")},
    {"NoLoadSegment",
     [](QByteArray real) {
         // PT_NULL marks a program header as unused, so the table keeps its length and place but
         // offers nothing to map.
         forEachSegment(real, [](ElfW(Phdr) & s) {
             if (s.p_type == PT_LOAD)
                 s.p_type = PT_NULL;
         });
         return real;
     },
     Eq("no load segment")},
    // ---- what the loader reads through the dynamic section
    {"ADynamicSectionWithoutItsEnd",
     [](QByteArray real) {
         const Section dynamic = section(real, ".dynamic");
         // All DT_NULL entries are replaced, since linkers may leave spare ones at the end and a
         // single one left over would still end the section.
         for (qint64 e = dynamic.offset; e < dynamic.offset + dynamic.size; e += sizeof(ElfW(Dyn)))
             if (at<ElfW(Dyn)>(real, e).d_tag == DT_NULL)
                 put(real, e, ElfW(Dyn){DT_DEBUG, {0}});
         return real;
     },
     Eq("the dynamic section has no DT_NULL to end it")},
    {"RelocationEntriesOfAnotherSize",
     [](QByteArray real) { return withDynamic(real, DT_RELAENT, 16); },
     Eq("DT_RELA entries of 16 bytes, not 24")},
    {"RelocationsWithoutTheirSize", [](QByteArray real) { return withoutDynamic(real, DT_RELASZ); },
     Eq("DT_RELA without its size")},
    {"PltRelocationsOfTheOtherKind",
     [](QByteArray real) { return withDynamic(real, DT_PLTREL, DT_REL); },
     Eq("PLT relocations of kind 17, not DT_RELA as this machine's")},
    {"PltRelocationsWithoutTheirKind",
     [](QByteArray real) { return withoutDynamic(real, DT_PLTREL); },
     Eq("DT_JMPREL without DT_PLTREL to say its kind")},
    {"SymbolsOfAnotherSize", [](QByteArray real) { return withDynamic(real, DT_SYMENT, 20); },
     Eq("symbols of 20 bytes, not 24")},
    {"AStringTableOutsideTheSegments",
     [](QByteArray real) { return withDynamic(real, DT_STRTAB, 0x7fff00000000); },
     StartsWith("the string table (")},
    {"ANeededLibrarysNamePastTheStringTable",
     [](QByteArray real) { return withDynamic(real, DT_NEEDED, dynamicValue(real, DT_STRSZ) + 2); },
     Eq("the name of needed library 1 runs outside the string table")},
    {"AHashFilterOfThreeWords",
     [](QByteArray real) {
         // The table starts with four 32-bit words, and the third, at byte 8, counts the filter's
         // words. Lookups mask with that count less one, which works only for a power of two.
         put<std::uint32_t>(real, section(real, ".gnu.hash").offset + 8, 3);
         return real;
     },
     Eq("the GNU hash table's filter has 3 words, not a power of two")},
    {"AHashChainRunningOutOfTheFile",
     [](QByteArray real) {
         // The first bucket's chain starts far past any word of the file.
         const Section hash = section(real, ".gnu.hash");
         // The buckets follow the 16 bytes of header and the filter. With 64 filter words of 8
         // bytes, bucket 0 would be at 16 + 512 = 528 bytes into the table.
         const auto words = at<std::uint32_t>(real, hash.offset + 8);
         put<std::uint32_t>(real, hash.offset + 16 + words * sizeof(ElfW(Addr)), 0x7ffffff0);
         return real;
     },
     Eq("the GNU hash table's chain from bucket 0 runs out of the library's segments")},
    {"AHashBucketBelowTheHashedSymbols",
     [](QByteArray real) {
         const Section hash = section(real, ".gnu.hash");
         const auto words = at<std::uint32_t>(real, hash.offset + 8);
         // A bucket of 0 would mean an empty chain, so 1 is the smallest value that names a
         // symbol. The hash table covers symbols only from the index in its second word on, and
         // this one lies below it.
         put<std::uint32_t>(real, hash.offset + 16 + words * sizeof(ElfW(Addr)), 1);
         return real;
     },
     StartsWith("the GNU hash table's bucket 0 names symbol 1, below its first hashed symbol")},
    {"AnEntryPointOutsideTheCode",
     [](QByteArray real) {
         return withSymbol(real, "Direct3DRMCreate", [](ElfW(Sym) & s) { s.st_value = 0x10; });
     },
     MatchesRegex("symbol [0-9]+ \\(Direct3DRMCreate\\) is a function at 0x10, outside the "
                  "library's code")},
    {"AnImportMadeADefinitionAtZero",
     [](QByteArray real) {
         // An import has section index 0 and value 0. With a nonzero index the entry counts as
         // defined, and its value 0 is then taken for the function's address.
         return withSymbol(real, "glClear", [](ElfW(Sym) & s) { s.st_shndx = 12; });
     },
     MatchesRegex("symbol [0-9]+ \\(glClear\\) is a function at 0x0, outside the library's "
                  "code")},
    {"ASymbolNamePastTheStringTable",
     [](QByteArray real) {
         // Valid offsets end at size - 1, so this is the first one outside: in a table of 500
         // bytes, 499 is the last byte and 500 is refused.
         const auto size = std::uint32_t(dynamicValue(real, DT_STRSZ));
         return withSymbol(real, "glClear", [size](ElfW(Sym) & s) { s.st_name = size; });
     },
     MatchesRegex("the name of symbol [0-9]+ runs outside the string table")},
    {"AVersionNoRecordNumbers",
     [](QByteArray real) {
         // The table holds one 16-bit entry for each dynamic symbol, so byte 2 belongs to symbol
         // 1. 0x7ff0 is 32752, just below the top bit, which marks a hidden version and is no part
         // of the number.
         put<std::uint16_t>(real, section(real, ".gnu.version").offset + 2, 0x7ff0);
         return real;
     },
     MatchesRegex("symbol 1 \\([A-Za-z0-9_]+\\) takes version 32752; the library has versions up "
                  "to [0-9]+")},
    {"AVersionFromAFileItDoesNotDependOn",
     [](QByteArray real) {
         // The first needed-version file named as the library's own first import.
         const qint64 record = section(real, ".gnu.version_r").offset;
         auto file = at<ElfW(Verneed)>(real, record);
         // Offset 1 is where the first name starts, since byte 0 of a string table ends the empty
         // name.
         file.vn_file = 1;
         put(real, record, file);
         return real;
     },
     MatchesRegex("needed-version record 1 names [^,]+, which is no library it depends on")},
    {"ARelocationWritingPastTheSegments",
     [](QByteArray real) {
         // Type 8 in the message is R_X86_64_RELATIVE, which stores an 8-byte address. Only the
         // place written to is moved.
         return withRelocation(real, ".rela.dyn", 3,
                               [](ElfW(Rela) & r) { r.r_offset += kPastAnyLibrary; });
     },
     MatchesRegex("the dynamic relocations, entry 3: type 8 writes 8 bytes at 0x[0-9a-f]+, "
                  "outside the library's writable segments")},
    {"ARelocationWritingIntoTheCode",
     [](QByteArray real) {
         // Type 7 is R_X86_64_JUMP_SLOT. The address is low enough to lie within the library, so a
         // check against its overall extent would not be enough: the segment must also be
         // writable.
         return withRelocation(real, ".rela.plt", 0, [](ElfW(Rela) & r) { r.r_offset = 0x3000; });
     },
     Eq("the PLT relocations, entry 0: type 7 writes 8 bytes at 0x3000, outside the library's "
        "writable segments")},
    {"ARelocationNamingASymbolFarPastTheTable",
     [](QByteArray real) {
         return withRelocation(real, ".rela.plt", 2, [](ElfW(Rela) & r) {
             // The type is kept and only the symbol replaced. The dynamic section gives no size
             // for the symbol table, so the index is held against the segments: at 24 bytes a
             // symbol, this entry starts 2,400,000 bytes behind the table's start.
             r.r_info = ELF64_R_INFO(100000, ELF64_R_TYPE(r.r_info));
         });
     },
     Eq("the PLT relocations, entry 2: symbol 100000 lies outside the library's segments")},
    {"ACountedRelativeRelocationOfAnotherType",
     [](QByteArray real) {
         // DT_RELACOUNT says how many entries at the front are relative, and a loader may apply
         // those without looking at their type. Entry 0 is among them, so its type has to be
         // checked beforehand.
         return withRelocation(real, ".rela.dyn", 0,
                               [](ElfW(Rela) & r) { r.r_info = ELF64_R_INFO(0, R_X86_64_64); });
     },
     Eq("the dynamic relocations, entry 0: counted among the relative relocations "
        "(DT_RELACOUNT) but of type 1")},
    {"AnIndirectFunctionOutsideTheCode",
     [](QByteArray real) {
         // Taking an entry that was of type R_X86_64_64 keeps clear of the counted relative
         // entries at the front, which would give the previous row's fault instead.
         const int index = relocationOfType(real, ".rela.dyn", R_X86_64_64);
         return withRelocation(real, ".rela.dyn", index, [](ElfW(Rela) & r) {
             r.r_info = ELF64_R_INFO(0, R_X86_64_IRELATIVE);
             // For R_X86_64_IRELATIVE the addend is the address of a function the loader calls
             // while relocating, so a wrong one is run and not merely stored.
             r.r_addend = 0x40;
         });
     },
     MatchesRegex("the dynamic relocations, entry [0-9]+: type 37 calls 0x40, outside the "
                  "library's code")},
    {"AnInitialisationFunctionOutsideTheCode",
     [](QByteArray real) {
         // The first relative relocation fills the first slot of DT_INIT_ARRAY.
         return withRelocation(real, ".rela.dyn", 0, [](ElfW(Rela) & r) { r.r_addend = 0x20; });
     },
     MatchesRegex("the function to call at load or unload listed at 0x[0-9a-f]+ is 0x20, outside "
                  "the library's code")},
    {"AnInitialisationFunctionNeverRelocated",
     [](QByteArray real) {
         // Moves the write eight slots of 8 bytes further on. The first slot of the array then has
         // no relocation of its own, and the loader would call whatever the file holds there.
         return withRelocation(real, ".rela.dyn", 0, [](ElfW(Rela) & r) { r.r_offset += 0x40; });
     },
     MatchesRegex("the function to call at load or unload listed at 0x[0-9a-f]+ is never "
                  "relocated")},
    {"ItsInitFunctionOutsideTheCode", [](QByteArray real) { return withDynamic(real, DT_INIT, 8); },
     Eq("its initialisation function (DT_INIT) at 0x8 lies outside the library's code")},
    // ---- the segments the loader maps and reads
    {"ALoadSegmentOverTheOneBefore",
     [](QByteArray real) {
         // Load segments must come in ascending order without overlap; moving the second one down
         // by 0x1000 puts its start before the end of the first. The message counts program
         // headers and the call counts load segments, which agree because the load segments come
         // first in this library.
         return withSegment(real, PT_LOAD, 1, [](ElfW(Phdr) & s) { s.p_vaddr -= 0x1000; });
     },
     MatchesRegex("the load segment of program header 1 \\(at 0x[0-9a-f]+\\) lies over or "
                  "before the one before it \\(which ends at 0x[0-9a-f]+\\)")},
    {"ALoadSegmentLargerInTheFileThanInMemory",
     [](QByteArray real) {
         // A segment may be larger in memory than in the file, the rest being filled with zeros,
         // but not smaller.
         return withSegment(real, PT_LOAD, 3, [](ElfW(Phdr) & s) { s.p_memsz = s.p_filesz - 8; });
     },
     MatchesRegex("the load segment of program header 3 has [0-9]+ bytes in the file but only "
                  "[0-9]+ in memory")},
    {"TheDynamicSegmentOutsideTheLoadSegments",
     [](QByteArray real) {
         return withSegment(real, PT_DYNAMIC, 0,
                            [](ElfW(Phdr) & s) { s.p_vaddr += kPastAnyLibrary; });
     },
     MatchesRegex("the dynamic section \\(program header [0-9]+, [0-9]+ bytes at 0x[0-9a-f]+\\) "
                  "lies outside the library's segments")},
    {"TheReadOnlyAfterRelocationPartOutsideTheLoadSegments",
     [](QByteArray real) {
         return withSegment(real, PT_GNU_RELRO, 0, [](ElfW(Phdr) & s) { s.p_vaddr = 0x7f000000; });
     },
     StartsWith("the part made read-only after relocation (PT_GNU_RELRO) (")},
    // An offset near the top of the range must not wrap round to inside the file.
    {"ASegmentWhoseEndWraps",
     [](QByteArray real) {
         forEachSegment(real, [](ElfW(Phdr) & s) {
             // With 100 bytes in the file, the largest value less 16 plus 100 wraps to 83, which
             // would look like an end inside the file.
             if (s.p_type == PT_LOAD)
                 s.p_offset = std::numeric_limits<decltype(s.p_offset)>::max() - 16;
         });
         return real;
     },
     StartsWith("the file ends at byte ")},
};

INSTANTIATE_TEST_SUITE_P(Images, ElfImage, ::testing::ValuesIn(kImageCases), CaseName());

// A shared object made here, all in one load segment: a dynamic section, a System V hash
// table with these buckets and chains (a symbol for each chain entry, all undefined), the
// symbols and their names.
QByteArray sysvSharedObject(const std::vector<std::uint32_t> &buckets,
                            const std::vector<std::uint32_t> &chains)
{
    // On a 64-bit machine with 2 buckets and 3 chains the parts start at 176 (dynamic section),
    // 272 (hash table), 304 (symbols) and 376 (names), and the image is 378 bytes long.
    const qint64 dynamicAt = sizeof(ElfW(Ehdr)) + 2 * sizeof(ElfW(Phdr));
    const qint64 hashAt = dynamicAt + 6 * sizeof(ElfW(Dyn));
    // Adding 7 and dividing rounds up to a multiple of 8, as symbols need: the hash table in that
    // example ends at 300, so the symbols start at 304.
    const qint64 symbolsAt = (hashAt + 8 + 4 * qint64(buckets.size() + chains.size()) + 7) / 8 * 8;
    const qint64 stringsAt = symbolsAt + qint64(chains.size() * sizeof(ElfW(Sym)));
    // The zero fill already makes the symbols: undefined, with the empty name at offset 0. The two
    // bytes of names match DT_STRSZ below.
    QByteArray image(int(stringsAt + 2), '\0');

    ElfW(Ehdr) header{};
    std::memcpy(header.e_ident, ELFMAG, SELFMAG);
    header.e_ident[EI_CLASS] = k64Bit ? ELFCLASS64 : ELFCLASS32;
    header.e_ident[EI_DATA] = kLittleEndian ? ELFDATA2LSB : ELFDATA2MSB;
    header.e_ident[EI_VERSION] = EV_CURRENT;
    header.e_type = ET_DYN;
    header.e_machine = loader::thisElfMachine();
    header.e_version = EV_CURRENT;
    header.e_phoff = sizeof header;
    header.e_ehsize = sizeof header;
    header.e_phentsize = sizeof(ElfW(Phdr));
    header.e_phnum = 2;
    put(image, 0, header);
    ElfW(Phdr) load{};
    // Offset and address both stay 0, so an address in this object equals its file offset. The
    // dynamic entries below rely on that.
    load.p_type = PT_LOAD;
    load.p_flags = PF_R | PF_W;
    load.p_filesz = load.p_memsz = std::uint64_t(image.size());
    load.p_align = 0x1000;
    put(image, sizeof header, load);
    ElfW(Phdr) dynamic{};
    dynamic.p_type = PT_DYNAMIC;
    dynamic.p_flags = PF_R | PF_W;
    dynamic.p_offset = dynamic.p_vaddr = std::uint64_t(dynamicAt);
    // The 6 appears here, in hashAt and as the length of entries; a further entry has to be
    // counted in all three.
    dynamic.p_filesz = dynamic.p_memsz = 6 * sizeof(ElfW(Dyn));
    put(image, sizeof header + sizeof load, dynamic);
    const ElfW(Dyn) entries[] = {{DT_HASH, {std::uint64_t(hashAt)}},
                                 {DT_STRTAB, {std::uint64_t(stringsAt)}},
                                 {DT_STRSZ, {2}},
                                 {DT_SYMTAB, {std::uint64_t(symbolsAt)}},
                                 {DT_SYMENT, {sizeof(ElfW(Sym))}},
                                 {DT_NULL, {0}}};
    for (std::size_t i = 0; i < std::size(entries); ++i)
        put(image, dynamicAt + qint64(i * sizeof(ElfW(Dyn))), entries[i]);
    // A System V hash table starts with the number of buckets and the number of chain entries, the
    // latter also being the number of symbols. The buckets follow, then the chains.
    put(image, hashAt, std::uint32_t(buckets.size()));
    put(image, hashAt + 4, std::uint32_t(chains.size()));
    for (std::size_t i = 0; i < buckets.size(); ++i)
        put(image, hashAt + 8 + qint64(4 * i), buckets[i]);
    // The chains start behind the last bucket: with 2 buckets, entry 0 is 8 + 8 = 16 bytes into
    // the table.
    for (std::size_t i = 0; i < chains.size(); ++i)
        put(image, hashAt + 8 + qint64(4 * (buckets.size() + i)), chains[i]);
    return image;
}

struct SysvCase
{
    const char *name;
    // The first symbol of each chain, 0 for an empty one.
    std::vector<std::uint32_t> buckets;
    // Entry i is the symbol that follows symbol i in its chain; 0 ends the chain.
    std::vector<std::uint32_t> chains;
    const char *fault; // empty: sound
};

// GoogleTest finds this by the argument's type and prints the row's name in place of its raw
// bytes.
void PrintTo(const SysvCase &c, std::ostream *out)
{
    *out << c.name;
}

class SysvHashTable : public ::testing::TestWithParam<SysvCase>
{
};

// The loader follows a chain until it reaches 0: one that never does holds it for ever.
TEST_P(SysvHashTable, EveryChainEndsInsideTheTable)
{
    // Both vectors go into the object unchanged, so a row can describe a table no linker would
    // write.
    EXPECT_EQ(faultOf(sysvSharedObject(GetParam().buckets, GetParam().chains)), GetParam().fault);
}

// In Sound, bucket 0 leads to symbol 1, then 2, then 0 and ends. In ACircle symbol 2 leads back to
// 1, and in ACircleFromTheSecondBucket symbol 2 leads to itself. Three chain entries allow symbols
// 0 to 2, so both 5 in a bucket and 3 in a chain are refused.
const SysvCase kSysvCases[] = {
    {"Sound", {1, 0}, {0, 2, 0}, ""},
    {"ACircle", {1, 0}, {0, 2, 1}, "the symbol hash table's chain from bucket 0 runs in a circle"},
    {"ACircleFromTheSecondBucket",
     {0, 2},
     {0, 0, 2},
     "the symbol hash table's chain from bucket 1 runs in a circle"},
    {"ABucketPastTheChains", {5, 0}, {0, 0, 0}, "the symbol hash table names symbol 5 of 3"},
    {"AChainPastTheChains", {1, 0}, {0, 3, 0}, "the symbol hash table names symbol 3 of 3"},
};

// The row's name becomes part of the test's name, so it may hold only letters, digits and
// underscores and must be unique in the table.
INSTANTIATE_TEST_SUITE_P(Chains, SysvHashTable, ::testing::ValuesIn(kSysvCases),
                         [](const auto &row) { return std::string(row.param.name); });

TEST(ElfImageRead, AFileThatCannotBeReadIsRefused)
{
    // The stated size of 1,048,576 bytes is ample for a header, so the refusal must come from the
    // failed read and not from the length.
    const auto fault =
        loader::elfLibraryFault([](std::uint64_t, void *, std::size_t) { return false; }, 1 << 20);
    EXPECT_EQ(fault, "the ELF header cannot be read");
}

TEST(ElfImageRead, TheMachineIsTheOneThisCodeWasBuiltFor)
{
    EXPECT_EQ(headerOf(realLibrary()).e_machine, loader::thisElfMachine());
    // If the two were equal, the ForAnotherMachine row would leave the header as it was and test
    // nothing.
    EXPECT_NE(otherElfMachine(), loader::thisElfMachine());
}

} // namespace
