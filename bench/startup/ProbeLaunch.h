#pragma once

#include <string>
#include <vector>

namespace benchmark {
class State;
}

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

// Runs the probe once per iteration: its time to the milestone as the
// iteration's (manual) time, its peak memory as the VmHWM_kB counter. Skips
// with the error when a launch fails.
void measureProbe(benchmark::State &state, const char *path, std::vector<std::string> arguments);

// Registers measureProbe under name: one launch per repetition, in milliseconds.
void registerProbe(const char *name, const char *path, std::vector<std::string> arguments,
                   int repetitions);
