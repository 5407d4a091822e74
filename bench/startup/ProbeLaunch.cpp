#include "ProbeLaunch.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <ctime>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

extern char **environ;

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
    int out[2];
    if (pipe(out) != 0)
        throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);

    std::vector<char *> argv{const_cast<char *>(path.c_str())};
    for (const std::string &a : arguments)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);

    const long long start = monotonicNs();
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        throw std::runtime_error("cannot start " + path);
    }

    std::string report;
    char buffer[256];
    ssize_t n;
    while ((n = read(out[0], buffer, sizeof buffer)) > 0)
        report.append(buffer, static_cast<std::size_t>(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);

    long long milestone = 0;
    long peak = 0;
    const auto at = report.find("milestone_ns=");
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || at == std::string::npos ||
        std::sscanf(report.c_str() + at, "milestone_ns=%lld hwm_kb=%ld", &milestone, &peak) != 2)
        throw std::runtime_error(path + " failed or reported nothing: " + report);
    return {static_cast<double>(milestone - start) * 1e-9, peak};
}

void measureProbe(benchmark::State &state, const char *path, std::vector<std::string> arguments)
{
    for (auto _ : state) {
        try {
            const ProbeResult result = launchProbe(path, arguments);
            state.SetIterationTime(result.seconds);
            state.counters["VmHWM_kB"] = static_cast<double>(result.peakKb);
        } catch (const std::exception &e) {
            state.SkipWithError(e.what());
            break;
        }
    }
}

void registerProbe(const char *name, const char *path, std::vector<std::string> arguments,
                   int repetitions)
{
    benchmark::RegisterBenchmark(name, measureProbe, path, std::move(arguments))
        ->UseManualTime()
        ->Iterations(1)
        ->Repetitions(repetitions)
        ->Unit(benchmark::kMillisecond);
}
