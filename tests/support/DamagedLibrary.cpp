/*
 * Puts something at a chosen path that fails in one known way when it is loaded as the
 * retained-mode library. Some kinds start from the real library's bytes, cut short or with one
 * header field changed; the other-class kind is assembled from ELF structures alone.
 * makeDamagedLibrary picks the recipe, and the helpers supply the bytes.
 */
#include "DamagedLibrary.h"

#include <ElfImage.h>
#include <QDir>
#include <QFile>
#include <cstddef>
#include <cstring>
#include <elf.h>
#include <sys/stat.h>

namespace {

// A short write counts as failure, just as a failed open does.
bool write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

template <typename Ehdr, typename Phdr>
QByteArray sharedObjectOfClass(unsigned char elfClass, std::uint16_t machine)
{
    Ehdr header{};
    std::memcpy(header.e_ident, ELFMAG, SELFMAG);
    header.e_ident[EI_CLASS] = elfClass;
    header.e_ident[EI_DATA] = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? ELFDATA2LSB : ELFDATA2MSB;
    header.e_ident[EI_VERSION] = EV_CURRENT;
    header.e_type = ET_DYN;
    header.e_machine = machine;
    header.e_version = EV_CURRENT;
    header.e_phoff = sizeof(Ehdr);
    header.e_ehsize = sizeof(Ehdr);
    header.e_phentsize = sizeof(Phdr);
    header.e_phnum = 1;
    Phdr load{};
    load.p_type = PT_LOAD;
    load.p_flags = PF_R | PF_X;
    // p_offset stays zero, so the segment covers the headers themselves, which are the whole file:
    // 52 + 32 = 84 bytes for a 32-bit object, 64 + 56 = 120 for a 64-bit one.
    load.p_filesz = load.p_memsz = sizeof(Ehdr) + sizeof(Phdr);
    load.p_align = 0x1000;
    QByteArray bytes(reinterpret_cast<const char *>(&header), sizeof header);
    bytes.append(reinterpret_cast<const char *>(&load), sizeof load);
    return bytes;
}

} // namespace

const char *damageName(Damage damage)
{
    switch (damage) {
    case Damage::Truncated:
        return "Truncated";
    case Damage::Fifo:
        return "Fifo";
    case Damage::Directory:
        return "Directory";
    case Damage::DataEntryPoint:
        return "DataEntryPoint";
    case Damage::OtherMachine:
        return "OtherMachine";
    case Damage::OtherClass:
        return "OtherClass";
    }
    return "?";
}

QByteArray realLibrary()
{
    QFile file(QStringLiteral(BOXVIEWER_D3DRM_PATH));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

std::uint16_t otherElfMachine()
{
    return loader::thisElfMachine() == EM_AARCH64 ? EM_X86_64 : EM_AARCH64;
}

QByteArray otherClassSharedObject()
{
    if constexpr (sizeof(void *) == 8)
        return sharedObjectOfClass<Elf32_Ehdr, Elf32_Phdr>(ELFCLASS32, EM_386);
    else
        return sharedObjectOfClass<Elf64_Ehdr, Elf64_Phdr>(ELFCLASS64, EM_X86_64);
}

bool makeDamagedLibrary(Damage damage, const QString &target)
{
    switch (damage) {
    case Damage::Truncated: {
        const QByteArray real = realLibrary();
        // A library of 4096 bytes or fewer would come through the cut whole, so it is refused; so
        // is an unreadable one, whose bytes are empty.
        return real.size() > 4096 && write(target, real.left(4096));
    }
    case Damage::Fifo:
        return ::mkfifo(QFile::encodeName(target).constData(), 0644) == 0;
    case Damage::Directory:
        return QDir().mkdir(target);
    case Damage::DataEntryPoint:
        // QFile::copy does not overwrite, so this fails if target already exists, as mkfifo and
        // mkdir do.
        return QFile::copy(QStringLiteral(BOXVIEWER_DATA_ENTRY_LIBRARY_PATH), target);
    case Damage::OtherMachine: {
        QByteArray real = realLibrary();
        const std::uint16_t machine = otherElfMachine();
        // e_machine sits at the same place in both classes, in the file's own byte order.
        if (real.size() < EI_NIDENT + 4)
            return false;
        // e_machine follows the 16 identification bytes and the 2-byte e_type, so it fills bytes
        // 18 and 19; the size check above asks for 20.
        std::memcpy(real.data() + offsetof(Elf64_Ehdr, e_machine), &machine, sizeof machine);
        return write(target, real);
    }
    case Damage::OtherClass:
        return write(target, otherClassSharedObject());
    }
    return false;
}
