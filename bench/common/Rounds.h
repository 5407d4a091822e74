#pragma once

// Measuring in rounds: each round runs the program and its references in
// turn, in one process, so a busy machine slows them alike; a figure is the
// spread (min / median / max) of its rounds.

#include <benchmark/benchmark.h>
#include <functional>
#include <string>
#include <vector>

// What one timed stretch cost: wall time, and the CPU time of the whole
// process (every thread, the rasterizer's workers included), in milliseconds.
struct Cost
{
    double wallMs = 0.0;
    double cpuMs = 0.0;

    Cost &operator+=(const Cost &other)
    {
        wallMs += other.wallMs;
        cpuMs += other.cpuMs;
        return *this;
    }
    // The cost of one of count equal parts.
    Cost per(int count) const { return {wallMs / count, cpuMs / count}; }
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

// What running work once costs.
template <typename Work> Cost timed(Work &&work)
{
    const Stopwatch watch;
    work();
    return watch.stop();
}

// Runs each contestant once, a different one first each round: round r
// starts with contestant r modulo their count.
void inTurn(int round, const std::vector<std::function<void()>> &contestants);

// The figures of one quantity over the rounds of a benchmark.
class Spread
{
public:
    void add(double value) { m_values.push_back(value); }
    bool empty() const { return m_values.empty(); }
    double min() const;
    double median() const;
    double max() const;
    // Counters stem_min, stem_med and stem_max on state.
    void report(benchmark::State &state, const std::string &stem) const;

private:
    std::vector<double> m_values;
};

// The wall and CPU figures of one quantity over the rounds: a cost, or the
// ratio of two costs measured in the same round.
struct CostSpread
{
    Spread wall;
    Spread cpu;

    void add(const Cost &cost)
    {
        wall.add(cost.wallMs);
        cpu.add(cost.cpuMs);
    }
    void addRatio(const Cost &figure, const Cost &reference)
    {
        wall.add(figure.wallMs / reference.wallMs);
        cpu.add(figure.cpuMs / reference.cpuMs);
    }
    // Counters stem_wall_* and stem_cpu_*.
    void report(benchmark::State &state, const std::string &stem) const;
};
