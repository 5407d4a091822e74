#pragma once

#include <optional>
#include <string>

namespace display {

// The room left under the process's memory limits, for a failure to load or start the
// driver that lack of memory may explain: the driver takes some 200 MiB of address space
// (Mesa's software rasterizer with LLVM), and a loader that cannot map it says only that
// the file could not be opened.
struct MemoryRoom
{
    // The soft limits (bytes) and what the process holds under them; nothing when unlimited.
    std::optional<unsigned long long> addressSpaceLimit; // ulimit -v
    unsigned long long addressSpaceInUse = 0;
    std::optional<unsigned long long> dataLimit; // ulimit -d
    unsigned long long dataInUse = 0;
};

// Less free under a limit than this, and the driver may not fit.
inline constexpr unsigned long long kDriverRoom = 1ull << 30;

// The process's limits and use now (getrlimit, /proc/self/status).
MemoryRoom memoryRoomNow();

// "; the driver may lack the memory to load: the address space is limited to L KiB
// (ulimit -v), F KiB of it free", for each limit that leaves less than kDriverRoom free;
// empty when none does.
std::string memoryNote(const MemoryRoom &room);

} // namespace display
