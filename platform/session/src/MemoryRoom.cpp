/*
 * Turns the process's resource limits into a clause that can be appended to a failure's cause.
 * memoryRoomNow takes a snapshot, reading /proc only for a limit that is set, and memoryNote works
 * from that snapshot alone. A limit that cannot be read is treated like an unlimited one and adds
 * nothing to the note.
 */
#include "MemoryRoom.h"

#include <fstream>
#include <sys/resource.h>
#include <vector>

namespace display {

namespace {

std::optional<unsigned long long> softLimit(int resource)
{
    rlimit limit{};
    if (getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return std::nullopt;
    return limit.rlim_cur;
}

// A "Vm...:  1234 kB" line of /proc/self/status, in bytes; 0 when it cannot be read.
unsigned long long statusBytes(const std::string &field)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(field + ":", 0) == 0) {
            try {
                // stoull skips the blanks after the colon and stops at the unit, so "VmSize:  2048
                // kB" gives 2048 * 1024 = 2097152.
                return std::stoull(line.substr(field.size() + 1)) * 1024;
            } catch (...) {
                return 0;
            }
        }
    }
    return 0;
}

} // namespace

MemoryRoom memoryRoomNow()
{
    MemoryRoom room;
    room.addressSpaceLimit = softLimit(RLIMIT_AS);
    room.dataLimit = softLimit(RLIMIT_DATA);
    if (room.addressSpaceLimit)
        room.addressSpaceInUse = statusBytes("VmSize");
    if (room.dataLimit)
        room.dataInUse = statusBytes("VmData");
    return room;
}

std::string memoryNote(const MemoryRoom &room)
{
    std::vector<std::string> shortOf;
    const auto check = [&](const std::optional<unsigned long long> &limit, unsigned long long inUse,
                           const char *what, const char *ulimit) {
        if (!limit)
            return;
        // Use can exceed a limit that was lowered later; plain unsigned subtraction would then
        // wrap to a huge figure and hide the shortage. A use that could not be read is 0, so the
        // whole limit counts as free.
        const unsigned long long free = inUse < *limit ? *limit - inUse : 0;
        if (free >= kDriverRoom)
            return;
        shortOf.push_back(std::string(what) + " is limited to " + std::to_string(*limit / 1024) +
                          " KiB (" + ulimit + "), " + std::to_string(free / 1024) +
                          " KiB of it free");
    };
    check(room.addressSpaceLimit, room.addressSpaceInUse, "the address space", "ulimit -v");
    check(room.dataLimit, room.dataInUse, "the data segment", "ulimit -d");
    if (shortOf.empty())
        return {};
    std::string note = "; the driver may lack the memory to load: " + shortOf.front();
    for (std::size_t i = 1; i < shortOf.size(); ++i)
        note += ", " + shortOf[i];
    return note;
}

} // namespace display
