#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

// The ways an installed retained-mode library can be damaged, each made from the real
// library (or the fixture that exports its entry point as data) at a chosen path.
enum class Damage
{
    Truncated,      // its first 4,096 bytes, as a failed update leaves it
    Fifo,           // a FIFO in its place
    Directory,      // a directory in its place
    DataEntryPoint, // a library exporting Direct3DRMCreate as data
    OtherMachine,   // the real library marked as built for another machine
    OtherClass,     // a small shared object of the other ELF class (32-bit here)
};

const char *damageName(Damage damage);

// Makes target the damaged library; false when it cannot be made.
bool makeDamagedLibrary(Damage damage, const QString &target);

// The real library's bytes; empty when it cannot be read.
QByteArray realLibrary();
// The ELF machine number of another architecture than this one.
std::uint16_t otherElfMachine();
// An ELF file of the class this machine does not load: a header and one load segment
// covering the whole file, of type shared object.
QByteArray otherClassSharedObject();
