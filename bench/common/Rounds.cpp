/*
 * Takes wall and CPU times, rotates the order of contestants, and reduces the values gathered over
 * the rounds to minimum, median and maximum. Stopwatch reads both clocks when made and again in
 * stop(), which leaves it running. The spreads publish their results as benchmark counters whose
 * names are built from a stem.
 */
#include "Rounds.h"

#include <algorithm>
#include <ctime>
#include <stdexcept>

namespace {

double nowMs(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

} // namespace

// CLOCK_PROCESS_CPUTIME_ID counts every thread of the process.
Stopwatch::Stopwatch()
    : m_wallStart(nowMs(CLOCK_MONOTONIC)), m_cpuStart(nowMs(CLOCK_PROCESS_CPUTIME_ID))
{
}

Cost Stopwatch::stop() const
{
    return Cost{nowMs(CLOCK_MONOTONIC) - m_wallStart, nowMs(CLOCK_PROCESS_CPUTIME_ID) - m_cpuStart};
}

void inTurn(int round, const std::vector<std::function<void()>> &contestants)
{
    // With 3 contestants, round 4 runs indices 1, 2, 0. An empty list never enters the loop, so
    // the modulo by zero is not reached.
    const std::size_t n = contestants.size();
    for (std::size_t i = 0; i < n; ++i)
        contestants[(static_cast<std::size_t>(round) + i) % n]();
}

double Spread::min() const
{
    if (m_values.empty())
        throw std::logic_error("no rounds measured");
    return std::ranges::min(m_values);
}

double Spread::max() const
{
    if (m_values.empty())
        throw std::logic_error("no rounds measured");
    return std::ranges::max(m_values);
}

double Spread::median() const
{
    if (m_values.empty())
        throw std::logic_error("no rounds measured");
    // Sorting a copy leaves the recorded values in round order and lets the method stay const.
    std::vector<double> sorted = m_values;
    std::ranges::sort(sorted);
    const std::size_t n = sorted.size();
    // An even count averages the two middle values: 1, 2, 3, 4 gives 2.5.
    return n % 2 == 1 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2.0;
}

// Throws on an empty spread, through min(), so a caller with an optional figure must test empty()
// first.
void Spread::report(benchmark::State &state, const std::string &stem) const
{
    state.counters[stem + "_min"] = min();
    state.counters[stem + "_med"] = median();
    state.counters[stem + "_max"] = max();
}

void CostSpread::report(benchmark::State &state, const std::string &stem) const
{
    wall.report(state, stem + "_wall");
    cpu.report(state, stem + "_cpu");
}
