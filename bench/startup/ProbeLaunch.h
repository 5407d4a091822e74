#pragma once

#include <string>
#include <vector>

// One run of a start-up probe: from just before the process is spawned to the
// milestone it reports, and its peak resident memory at that point.
struct ProbeResult
{
    double seconds = 0;
    long peakKb = 0;
};

// Spawns the probe with arguments (environment inherited), waits for it to end
// and reads its report. Throws std::runtime_error when it cannot be started,
// fails or reports nothing.
ProbeResult launchProbe(const std::string &path, const std::vector<std::string> &arguments = {});
