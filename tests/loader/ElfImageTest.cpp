// The ELF check on images made from the real library: what the loader would map must lie
// inside the file, and the file must be a shared library of this machine.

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

namespace {

using ::testing::Eq;
using ::testing::StartsWith;

ElfW(Ehdr) headerOf(const QByteArray &image)
{
    ElfW(Ehdr) header{};
    std::memcpy(&header, image.constData(), sizeof header);
    return header;
}

void setHeader(QByteArray &image, const ElfW(Ehdr) & header)
{
    std::memcpy(image.data(), &header, sizeof header);
}

// Calls change on each program header of image in place.
void forEachSegment(QByteArray &image, const std::function<void(ElfW(Phdr) &)> &change)
{
    const ElfW(Ehdr) header = headerOf(image);
    for (int i = 0; i < header.e_phnum; ++i) {
        ElfW(Phdr) segment{};
        char *at = image.data() + header.e_phoff + i * sizeof segment;
        std::memcpy(&segment, at, sizeof segment);
        change(segment);
        std::memcpy(at, &segment, sizeof segment);
    }
}

// Where the file part of the last load segment ends: all the loader maps.
qsizetype loadEnd(QByteArray image)
{
    qsizetype end = 0;
    forEachSegment(image, [&](ElfW(Phdr) & segment) {
        if (segment.p_type == PT_LOAD)
            end = std::max<qsizetype>(end, segment.p_offset + segment.p_filesz);
    });
    return end;
}

std::string faultOf(const QByteArray &image)
{
    const auto fault = loader::elfLibraryFault(
        [&](std::uint64_t offset, void *out, std::size_t size) {
            if (offset > std::uint64_t(image.size()) || size > image.size() - offset)
                return false;
            std::memcpy(out, image.constData() + offset, size);
            return true;
        },
        std::uint64_t(image.size()));
    return fault.value_or("");
}

const bool k64Bit = sizeof(void *) == 8;
const bool kLittleEndian = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;

struct ImageCase
{
    const char *name;
    std::function<QByteArray(QByteArray real)> make;
    ::testing::Matcher<std::string> fault; // empty: the image is sound
};

void PrintTo(const ImageCase &c, std::ostream *out)
{
    *out << c.name;
}

class ElfImage : public ::testing::TestWithParam<ImageCase>
{
};

TEST_P(ElfImage, IsRefusedWithItsReasonOrTakenWhenSound)
{
    const QByteArray real = realLibrary();
    ASSERT_GT(real.size(), 4096);
    EXPECT_THAT(faultOf(GetParam().make(real)), GetParam().fault);
}

QByteArray withHeader(QByteArray image, const std::function<void(ElfW(Ehdr) &)> &change)
{
    ElfW(Ehdr) header = headerOf(image);
    change(header);
    setHeader(image, header);
    return image;
}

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
         return withHeader(real, [size](ElfW(Ehdr) & h) { h.e_phoff = size - 8; });
     },
     StartsWith("the program headers lie past the end of the file (")},
    {"NoLoadSegment",
     [](QByteArray real) {
         forEachSegment(real, [](ElfW(Phdr) & s) {
             if (s.p_type == PT_LOAD)
                 s.p_type = PT_NULL;
         });
         return real;
     },
     Eq("no load segment")},
    // An offset near the top of the range must not wrap round to inside the file.
    {"ASegmentWhoseEndWraps",
     [](QByteArray real) {
         forEachSegment(real, [](ElfW(Phdr) & s) {
             if (s.p_type == PT_LOAD)
                 s.p_offset = std::numeric_limits<decltype(s.p_offset)>::max() - 16;
         });
         return real;
     },
     StartsWith("the file ends at byte ")},
};

INSTANTIATE_TEST_SUITE_P(Images, ElfImage, ::testing::ValuesIn(kImageCases),
                         [](const auto &row) { return std::string(row.param.name); });

TEST(ElfImageRead, AFileThatCannotBeReadIsRefused)
{
    const auto fault =
        loader::elfLibraryFault([](std::uint64_t, void *, std::size_t) { return false; }, 1 << 20);
    EXPECT_EQ(fault, "the ELF header cannot be read");
}

TEST(ElfImageRead, TheMachineIsTheOneThisCodeWasBuiltFor)
{
    EXPECT_EQ(headerOf(realLibrary()).e_machine, loader::thisElfMachine());
    EXPECT_NE(otherElfMachine(), loader::thisElfMachine());
}

} // namespace
