#pragma once

#include <benchmark/benchmark.h>
#include <string>
#include <vector>

// What one timed stretch cost: wall time, and the CPU time of the whole
// process (every thread, the rasterizer's workers included), in milliseconds.
struct Cost
{
    double wallMs = 0.0;
    double cpuMs = 0.0;
};

// Times what runs between its making and stop().
class Stopwatch
{
public:
    Stopwatch();
    Cost stop() const;

private:
    double m_wallStart;
    double m_cpuStart;
};

// The figures of one quantity over the rounds of a benchmark.
class Spread
{
public:
    void add(double value) { m_values.push_back(value); }
    double min() const;
    double median() const;
    double max() const;
    // Counters name_min, name_med and name_max on state.
    void report(benchmark::State &state, const std::string &name) const;

private:
    std::vector<double> m_values;
};
