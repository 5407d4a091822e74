// The ELF check on images made from the real library, word for word: the file must be a
// whole shared library of this machine, and reading it for its digest must stay inside it.

#include <CaseName.h>
#include <DamagedLibrary.h>
#include <ElfImage.h>
#include <algorithm>
#include <cstring>
#include <elf.h>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <link.h>
#include <string>
#include <vector>

namespace {

using rows::PrintTo;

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

QByteArray withHeader(QByteArray image, const std::function<void(ElfW(Ehdr) &)> &change)
{
    ElfW(Ehdr) header = headerOf(image);
    change(header);
    if (holdsAHeader(image))
        std::memcpy(image.data(), &header, sizeof header);
    return image;
}

// Calls change on each load segment's program header of image in place, in the table's order.
QByteArray withLoads(QByteArray image, const std::function<void(int, ElfW(Phdr) &)> &change)
{
    const ElfW(Ehdr) header = headerOf(image);
    int load = 0;
    for (int i = 0; i < header.e_phnum; ++i) {
        ElfW(Phdr) segment{};
        char *at = image.data() + header.e_phoff + i * sizeof segment;
        std::memcpy(&segment, at, sizeof segment);
        if (segment.p_type == PT_LOAD)
            change(load++, segment);
        std::memcpy(at, &segment, sizeof segment);
    }
    return image;
}

// Where each load segment's file part lies, in the table's order: the test's own reading.
struct FilePart
{
    qint64 offset;
    qint64 size;
    qint64 end() const { return offset + size; }
};

std::vector<FilePart> loadsOf(const QByteArray &image)
{
    std::vector<FilePart> loads;
    withLoads(image, [&](int, ElfW(Phdr) & s) {
        loads.push_back({qint64(s.p_offset), qint64(s.p_filesz)});
    });
    return loads;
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

std::string n(qint64 value)
{
    return std::to_string(value);
}

// This machine and the other one the tests build for, as the check names them.
const bool kOnArm = loader::thisElfMachine() == EM_AARCH64;
const std::string kThisMachine = kOnArm ? "AArch64 (ELF machine 183)" : "x86-64 (ELF machine 62)";
const std::string kOtherMachine = kOnArm ? "x86-64 (ELF machine 62)" : "AArch64 (ELF machine 183)";
const bool k64Bit = sizeof(void *) == 8;
const bool kLittleEndian = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;

struct ImageCase
{
    const char *name;
    std::function<QByteArray(QByteArray real)> make;
    // The exact words, from the real library and its load segments; empty: sound.
    std::function<std::string(const QByteArray &real, const std::vector<FilePart> &loads)> fault;
};

class ElfImage : public ::testing::TestWithParam<ImageCase>
{
};

TEST_P(ElfImage, IsRefusedInTheseWordsOrTakenWhenSound)
{
    const QByteArray real = realLibrary();
    const std::vector<FilePart> loads = loadsOf(real);
    // What the rows take of the real library's layout, as every build lays it out.
    ASSERT_GE(loads.size(), 2u);
    ASSERT_EQ(loads[0].offset, 0);
    ASSERT_GT(loads[0].size, 4096);
    ASSERT_GE(loads[1].offset, loads[0].end());
    EXPECT_EQ(faultOf(GetParam().make(real)), GetParam().fault(real, loads));
}

auto says(std::string words)
{
    return [words](const QByteArray &, const std::vector<FilePart> &) { return words; };
}

const auto kSound = says("");

// The size of the real library's program headers, in words.
std::string tableBytes(const QByteArray &real)
{
    return n(headerOf(real).e_phnum * qint64(sizeof(ElfW(Phdr)))) + " bytes";
}

constexpr std::uint64_t kNearTheTop = std::numeric_limits<std::uint64_t>::max() - 16;

const ImageCase kImageCases[] = {
    {"TheRealLibrary", [](QByteArray real) { return real; }, kSound},
    // Debugging sections past the last load segment are never mapped.
    {"CutRightAfterItsLastLoadSegment",
     [](QByteArray real) { return real.left(loadsOf(real).back().end()); }, kSound},
    {"CutOneByteShortOfIt",
     [](QByteArray real) { return real.left(loadsOf(real).back().end() - 1); },
     [](const QByteArray &, const std::vector<FilePart> &loads) {
         return "cut short at " + n(loads.back().end() - 1) +
                " bytes, inside the load segment of " + n(loads.back().size) + " bytes from byte " +
                n(loads.back().offset);
     }},
    {"ItsFirst4096Bytes", [](QByteArray real) { return real.left(4096); },
     [](const QByteArray &, const std::vector<FilePart> &loads) {
         return "cut short at 4096 bytes, inside the load segment of " + n(loads[0].size) +
                " bytes from byte 0";
     }},
    // The file ends where the first load segment does: it holds none of the second.
    {"CutBetweenTwoLoadSegments", [](QByteArray real) { return real.left(loadsOf(real)[0].end()); },
     [](const QByteArray &, const std::vector<FilePart> &loads) {
         return "cut short at " + n(loads[0].end()) + " bytes, before the load segment of " +
                n(loads[1].size) + " bytes from byte " + n(loads[1].offset);
     }},
    {"CutInsideItsProgramHeaders", [](QByteArray real) { return real.left(100); },
     [](const QByteArray &real, const std::vector<FilePart> &) {
         return "cut short at 100 bytes, inside the program headers of " + tableBytes(real) +
                " from byte " + n(qint64(headerOf(real).e_phoff));
     }},
    {"ProgramHeadersPastTheEnd",
     [](QByteArray real) {
         const auto size = real.size();
         return withHeader(real, [size](ElfW(Ehdr) & h) { h.e_phoff = size - 8; });
     },
     [](const QByteArray &real, const std::vector<FilePart> &) {
         return "cut short at " + n(real.size()) + " bytes, inside the program headers of " +
                tableBytes(real) + " from byte " + n(real.size() - 8);
     }},
    // Offsets near the top of the range must not wrap round to inside the file.
    {"ProgramHeadersWhoseEndWraps",
     [](QByteArray real) {
         return withHeader(real, [](ElfW(Ehdr) & h) { h.e_phoff = kNearTheTop; });
     },
     [](const QByteArray &real, const std::vector<FilePart> &) {
         return "cut short at " + n(real.size()) + " bytes, before the program headers of " +
                tableBytes(real) + " from byte " + std::to_string(kNearTheTop);
     }},
    {"ALoadSegmentWhoseEndWraps",
     [](QByteArray real) {
         return withLoads(real, [](int, ElfW(Phdr) & s) { s.p_offset = kNearTheTop; });
     },
     [](const QByteArray &real, const std::vector<FilePart> &loads) {
         return "cut short at " + n(real.size()) + " bytes, before the load segment of " +
                n(loads[0].size) + " bytes from byte " + std::to_string(kNearTheTop);
     }},
    // Read for the digest, each would be read again over the other.
    {"TwoLoadSegmentsOverlappingInTheFile",
     [](QByteArray real) {
         return withLoads(real, [](int load, ElfW(Phdr) & s) {
             if (load == 1)
                 s.p_offset = 8;
         });
     },
     [](const QByteArray &, const std::vector<FilePart> &loads) {
         return "the load segments of " + n(loads[0].size) + " bytes from byte 0 and of " +
                n(loads[1].size) + " bytes from byte 8 overlap in the file";
     }},
    {"Empty", [](QByteArray) { return QByteArray(); }, says("not an ELF file (0 bytes)")},
    {"AScript", [](QByteArray) { return QByteArray("#!/bin/sh\nexit 0\n"); },
     says("not an ELF file (17 bytes)")},
    {"CutInsideTheHeader", [](QByteArray real) { return real.left(40); },
     says("the ELF header is cut short (40 bytes)")},
    {"OfTheOtherClass", [](QByteArray) { return otherClassSharedObject(); },
     says(k64Bit ? "a 32-bit ELF file; this machine loads 64-bit ones"
                 : "a 64-bit ELF file; this machine loads 32-bit ones")},
    {"OfAnUnknownClass",
     [](QByteArray real) {
         real[EI_CLASS] = 7;
         return real;
     },
     says(std::string("an ELF file of unknown class 7; this machine loads ") +
          (k64Bit ? "64-bit" : "32-bit") + " ones")},
    {"OfTheOtherByteOrder",
     [](QByteArray real) {
         real[EI_DATA] = kLittleEndian ? ELFDATA2MSB : ELFDATA2LSB;
         return real;
     },
     says(kLittleEndian ? "a big-endian ELF file; this machine loads little-endian ones"
                        : "a little-endian ELF file; this machine loads big-endian ones")},
    {"OfAnUnknownByteOrder",
     [](QByteArray real) {
         real[EI_DATA] = 0;
         return real;
     },
     says(std::string("an ELF file of unknown byte order 0; this machine loads ") +
          (kLittleEndian ? "little-endian" : "big-endian") + " ones")},
    {"ForAnotherMachine",
     [](QByteArray real) {
         return withHeader(real, [](ElfW(Ehdr) & h) { h.e_machine = otherElfMachine(); });
     },
     says("built for " + kOtherMachine + "; this machine is " + kThisMachine)},
    {"ForAMachineItHasNoNameFor",
     [](QByteArray real) { return withHeader(real, [](ElfW(Ehdr) & h) { h.e_machine = 4660; }); },
     says("built for ELF machine 4660; this machine is " + kThisMachine)},
    {"AnExecutable",
     [](QByteArray real) { return withHeader(real, [](ElfW(Ehdr) & h) { h.e_type = ET_EXEC; }); },
     says("not a shared library (ELF type 2)")},
};

INSTANTIATE_TEST_SUITE_P(Images, ElfImage, ::testing::ValuesIn(kImageCases), CaseName());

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
