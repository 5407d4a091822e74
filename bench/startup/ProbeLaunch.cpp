/*
 * Runs a probe to its end and works out the time from launch to milestone, and the peak memory,
 * from the line it prints.
 */
#include "ProbeLaunch.h"

#include "Process.h"

#include <cstdio>
#include <ctime>
#include <stdexcept>

namespace {

long long monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

} // namespace

ProbeResult launchProbe(const std::string &path, const std::vector<std::string> &arguments)
{
    const long long start = monotonicNs();
    Process probe(path, arguments, true);
    // Read to the end before waiting for the exit, so a probe with much output cannot block on a
    // full pipe.
    const std::string report = probe.readAll();
    const bool succeeded = probe.succeeded();
    long long milestone = 0;
    long peak = 0;
    const auto at = report.find("milestone_ns=");
    if (!succeeded || at == std::string::npos ||
        std::sscanf(report.c_str() + at, "milestone_ns=%lld hwm_kb=%ld", &milestone, &peak) != 2)
        throw std::runtime_error(path + " failed or reported nothing: " + report);
    return {static_cast<double>(milestone - start) * 1e-9, peak};
}
