/*
 * Prints the monotonic time and the process's peak memory as one line for the launcher to parse.
 */
#include "ProbeReport.h"

#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>

namespace {

long peakResidentKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

} // namespace

void reportMilestone()
{
    // Taken before peakResidentKb() reads its file, which therefore adds nothing to the time.
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const long long ns = static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
    std::printf("milestone_ns=%lld hwm_kb=%ld\n", ns, peakResidentKb());
    std::fflush(stdout);
}
