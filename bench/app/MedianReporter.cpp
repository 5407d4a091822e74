/*
 * Collects median results while benchmarks run and compares chosen pairs of them at the end.
 * ReportRuns stores each median under the name keyOf builds, and passes all runs on so the normal
 * console output still appears. Finalize then looks up both names of a comparison in that map, so
 * it depends on the reports having come first. The names given in the comparisons must match
 * keyOf's form exactly, arguments included.
 */
#include "MedianReporter.h"

#include <cstdio>
#include <thread>

namespace {

// Benchmark name with its arguments, without repetition or timing suffixes.
std::string keyOf(const benchmark::BenchmarkReporter::Run &run)
{
    std::string key = run.run_name.function_name;
    if (!run.run_name.args.empty())
        key += "/" + run.run_name.args;
    return key;
}

// A counter the run lacks counts as 0.0. Without a counter the adjusted time arrives in the run's
// own unit, so dividing by that unit's multiplier brings it back to seconds: 2.5 in a millisecond
// benchmark becomes 2.5 / 1000 = 0.0025.
double valueOf(const benchmark::BenchmarkReporter::Run &run, const std::string &counter)
{
    if (!counter.empty()) {
        const auto found = run.counters.find(counter);
        return found == run.counters.end() ? 0.0 : found->second.value;
    }
    // Seconds per iteration, whatever unit the benchmark prints in.
    return run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
}

// Times arrive in seconds and the unit follows their size: 0.0025 prints as "2.500 ms". A counter
// is rounded to a whole number and followed by its own name.
std::string format(double value, const std::string &counter)
{
    char text[64];
    if (!counter.empty())
        std::snprintf(text, sizeof text, "%.0f %s", value, counter.c_str());
    else if (value >= 1.0)
        std::snprintf(text, sizeof text, "%.3f s", value);
    else if (value >= 1e-3)
        std::snprintf(text, sizeof text, "%.3f ms", value * 1e3);
    else
        std::snprintf(text, sizeof text, "%.2f us", value * 1e6);
    return text;
}

} // namespace

MedianReporter::MedianReporter(std::vector<Comparison> comparisons)
    : m_comparisons(std::move(comparisons))
{
}

void MedianReporter::ReportRuns(const std::vector<Run> &runs)
{
    // Medians exist only as aggregates, so single repetitions, means and deviations are passed
    // over; a later median with the same key replaces the earlier one.
    for (const Run &run : runs)
        if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
            m_medians.insert_or_assign(keyOf(run), run);
    ConsoleReporter::ReportRuns(runs);
}

void MedianReporter::Finalize()
{
    ConsoleReporter::Finalize();
    std::printf("\n%-44s %14s   %-36s %14s %8s  %s\n", "figure (median)", "", "reference (median)",
                "", "ratio", "goal");
    int missed = 0;
    for (const Comparison &c : m_comparisons) {
        const auto figure = m_medians.find(c.figure);
        const auto reference = m_medians.find(c.reference);
        // A filtered-out benchmark, or one run without repetitions, has no median here, and its
        // comparison is left out of the missed count too.
        if (figure == m_medians.end() || reference == m_medians.end())
            continue;
        const double value = valueOf(figure->second, c.counter);
        const double base = valueOf(reference->second, c.counter);
        // A zero reference gives ratio 0 instead of a division by zero. Otherwise 6 ms against 4
        // ms gives 1.50x, which misses a goal of 1.20.
        const double ratio = base > 0 ? value / base : 0.0;
        std::string goal = "(none)";
        if (c.goal > 0) {
            const bool met = ratio <= c.goal;
            missed += met ? 0 : 1;
            char text[64];
            std::snprintf(text, sizeof text, "<= %.2fx %s", c.goal, met ? "met" : "MISSED");
            goal = text;
        }
        std::printf("%-44s %14s   %-36s %14s %7.2fx  %s\n", c.figure.c_str(),
                    format(value, c.counter).c_str(), c.reference.c_str(),
                    format(base, c.counter).c_str(), ratio, goal.c_str());
    }
    std::printf("cores: %u; goals missed: %d\n", std::thread::hardware_concurrency(), missed);
    std::fflush(stdout);
}
