#pragma once

#include <benchmark/benchmark.h>
#include <map>
#include <string>
#include <vector>

// What a figure is measured against: the benchmark giving the figure, the one
// giving its reference in the same run, and the goal for their ratio. A figure
// read from a counter (e.g. peak memory) names it; otherwise it is real time.
struct Comparison
{
    std::string figure;    // benchmark name, e.g. "UpdateCamera"
    std::string reference; // benchmark name of its reference
    double goal;           // the ratio figure / reference must not exceed; 0: none
    std::string counter;   // counter to compare instead of time, else empty
};

// The console output as usual, then one line per comparison: the figure's
// median and its reference's, their ratio, the goal and whether it is met,
// the core count, and how many goals were missed. It needs repetitions (for the medians) and prints
// nothing of its own for a benchmark that was not run.
class MedianReporter : public benchmark::ConsoleReporter
{
public:
    explicit MedianReporter(std::vector<Comparison> comparisons);

    void ReportRuns(const std::vector<Run> &runs) override;
    void Finalize() override;

private:
    std::vector<Comparison> m_comparisons;
    std::map<std::string, Run> m_medians;
};
