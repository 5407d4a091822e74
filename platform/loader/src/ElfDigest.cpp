/*
 * Feeds one SHA-256 in a fixed order: the ELF header with its section fields zeroed, the program
 * header table, then each PT_LOAD segment's file bytes in table order. A failed read gives
 * nothing, not a partial digest. Changing the order or the bytes fed in makes digests recorded
 * earlier stop matching.
 */
#include "ElfDigest.h"

#include <QCryptographicHash>
#include <algorithm>
#include <cstddef>
#include <elf.h>
#include <vector>

namespace loader {

std::optional<std::string> loadedBytesDigest(const ReadAt &readAt, std::uint64_t fileSize)
{
    Ehdr header{};
    if (fileSize < sizeof header || !readAt(0, &header, sizeof header))
        return std::nullopt;
    std::vector<Phdr> segments(header.e_phnum);
    const std::uint64_t tableSize = segments.size() * sizeof(Phdr);
    // With no program headers the table is skipped and the digest covers the ELF header alone.
    if (tableSize > 0 && (!withinSize(header.e_phoff, tableSize, fileSize) ||
                          !readAt(header.e_phoff, segments.data(), tableSize)))
        return std::nullopt;

    Ehdr unstripped = header;
    unstripped.e_shoff = 0;
    unstripped.e_shnum = 0;
    unstripped.e_shstrndx = 0;
    const auto *unstrippedBytes = reinterpret_cast<const char *>(&unstripped);
    QCryptographicHash digest(QCryptographicHash::Sha256);
    // The headers as the loader reads them, wherever they lie: inside a load segment or not.
    digest.addData(QByteArrayView(unstrippedBytes, sizeof unstripped));
    digest.addData(QByteArrayView(reinterpret_cast<const char *>(segments.data()),
                                  static_cast<qsizetype>(tableSize)));
    std::vector<char> bytes(1 << 16);
    for (const Phdr &segment : segments) {
        if (segment.p_type != PT_LOAD)
            continue;
        for (std::uint64_t done = 0; done < segment.p_filesz;) {
            // A segment of 150000 bytes is read as 65536, 65536 and 18928.
            const auto count = static_cast<std::size_t>(
                std::min<std::uint64_t>(bytes.size(), segment.p_filesz - done));
            // The file offset decides which bytes are the header's: in a 64-bit file, a segment at
            // 0 has its first 64 replaced, one at 4096 none.
            const std::uint64_t offset = segment.p_offset + done;
            if (!readAt(offset, bytes.data(), count))
                return std::nullopt;
            // The header's own bytes, as they were before any stripping.
            for (std::size_t i = 0; i < count && offset + i < sizeof unstripped; ++i)
                bytes[i] = unstrippedBytes[offset + i];
            digest.addData(QByteArrayView(bytes.data(), static_cast<qsizetype>(count)));
            done += count;
        }
    }
    return digest.result().toHex().toStdString();
}

} // namespace loader
