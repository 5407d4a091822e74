#pragma once

// What the benchmarks print and how a run ends: each benchmark's figures as
// min / median / max over its rounds, then its goals, in plain text. A goal
// is judged as a user meets the program, on the median of a figure measured
// round by round (a ratio of costs measured in the same round): met when the
// median meets it, missed otherwise, whatever the best round did. A missed
// goal, or a benchmark that could not measure what it names, fails the run.

#include <benchmark/benchmark.h>
#include <map>
#include <string>
#include <vector>

// A quantity a benchmark reports as the counters stem_min, stem_med and
// stem_max, and how it is named in print.
struct Figure
{
    std::string stem;
    std::string label;
};

// A bound on a figure of one benchmark: figure <= limit.
struct Goal
{
    std::string benchmark;
    std::string stem;
    double limit;
    std::string what;
};

class RoundsReporter : public benchmark::BenchmarkReporter
{
public:
    // figures: per benchmark name (without Google Benchmark's suffixes), what
    // to print, in order.
    RoundsReporter(std::map<std::string, std::vector<Figure>> figures, std::vector<Goal> goals);

    bool ReportContext(const Context &context) override;
    void ReportRuns(const std::vector<Run> &runs) override;
    void Finalize() override;

    // 0 when every benchmark measured what it names and every goal was met at
    // the median; 1 otherwise.
    int exitCode() const { return m_failed ? 1 : 0; }

private:
    std::map<std::string, std::vector<Figure>> m_figures;
    std::vector<Goal> m_goals;
    std::map<std::string, Run> m_runs;
    bool m_failed = false;
};

// Runs what is registered (after benchmark::Initialize) through a
// RoundsReporter and returns the run's exit code.
int runRounds(std::map<std::string, std::vector<Figure>> figures, std::vector<Goal> goals);
