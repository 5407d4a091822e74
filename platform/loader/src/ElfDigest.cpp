/*
 * Hashes the parts of an ELF file that get mapped into memory. It reads the header and the program
 * headers, then feeds each load segment to one running SHA-256, first its place and then its file
 * bytes. A failed read anywhere gives no digest at all, never one of partial data.
 */
#include "ElfDigest.h"

#include "ElfLayout.h"

#include <QCryptographicHash>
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
    if (!withinSize(header.e_phoff, segments.size() * sizeof(Phdr), fileSize) ||
        !readAt(header.e_phoff, segments.data(), segments.size() * sizeof(Phdr)))
        return std::nullopt;

    Ehdr unstripped = header;
    unstripped.e_shoff = 0;
    unstripped.e_shnum = 0;
    unstripped.e_shstrndx = 0;
    QCryptographicHash digest(QCryptographicHash::Sha256);
    std::vector<char> bytes(1 << 16);
    for (const Phdr &segment : segments) {
        if (segment.p_type != PT_LOAD)
            continue;
        // Widened to 64 bits, so the three fields always hash as 24 bytes, and hashed before the
        // contents, so the same bytes at another address give another digest.
        const std::uint64_t place[] = {segment.p_vaddr, segment.p_memsz, segment.p_filesz};
        digest.addData(QByteArrayView(reinterpret_cast<const char *>(place), sizeof place));
        for (std::uint64_t done = 0; done < segment.p_filesz;) {
            const auto count = static_cast<std::size_t>(
                std::min<std::uint64_t>(bytes.size(), segment.p_filesz - done));
            const std::uint64_t offset = segment.p_offset + done;
            if (!readAt(offset, bytes.data(), count))
                return std::nullopt;
            // The header's own bytes, as they were before any stripping.
            for (std::size_t i = 0; i < count; ++i) {
                // Compares file offsets, not segment positions: with a 64-byte header, a segment
                // at offset 0 has its first 64 bytes replaced, one at offset 4096 none.
                if (offset + i < sizeof unstripped)
                    bytes[i] = reinterpret_cast<const char *>(&unstripped)[offset + i];
            }
            digest.addData(QByteArrayView(bytes.data(), static_cast<qsizetype>(count)));
            done += count;
        }
    }
    return digest.result().toHex().toStdString();
}

} // namespace loader
