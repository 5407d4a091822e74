/*
 * Prints the figures of each benchmark as it is reported, then judges the goals at the end.
 * ReportRuns keeps each run under its name and Finalize looks the goals up among those kept, so it
 * depends on ReportRuns having come first. Both can set m_failed, which nothing clears, and
 * runRounds turns it into the exit code once the library has made its calls.
 */
#include "RoundsReporter.h"

#include "Rounds.h"

#include <cstdio>
#include <fstream>
#include <offscreen/RasterizerThreads.h>
#include <optional>
#include <thread>

namespace {

std::string nameOf(const benchmark::BenchmarkReporter::Run &run)
{
    // Only name and arguments, e.g. "Draw" with "640/480" gives "Draw/640/480": a suffix such as
    // "/iterations:5" would keep the map lookups from matching.
    std::string name = run.run_name.function_name;
    if (!run.run_name.args.empty())
        name += "/" + run.run_name.args;
    return name;
}

std::string format(double value)
{
    // Fewer decimals as values grow: 0.5 gives "0.500", 12.5 "12.50" and 1234.6 "1235".
    char text[32];
    if (value >= 1000.0)
        std::snprintf(text, sizeof text, "%.0f", value);
    else if (value >= 10.0)
        std::snprintf(text, sizeof text, "%.2f", value);
    else
        std::snprintf(text, sizeof text, "%.3f", value);
    return text;
}

struct Triple
{
    double min, med, max;
};

std::optional<Triple> spreadOf(const benchmark::BenchmarkReporter::Run &run,
                               const std::string &stem)
{
    const auto min = run.counters.find(stem + "_min");
    const auto med = run.counters.find(stem + "_med");
    const auto max = run.counters.find(stem + "_max");
    // All three counters or nothing, so a partly reported figure counts as not measured.
    if (min == run.counters.end() || med == run.counters.end() || max == run.counters.end())
        return std::nullopt;
    return Triple{min->second.value, med->second.value, max->second.value};
}

std::string spreadText(const Triple &t)
{
    char text[96];
    // The widths match the heading in ReportContext, which keeps the columns aligned.
    std::snprintf(text, sizeof text, "%9s / %9s / %9s", format(t.min).c_str(),
                  format(t.med).c_str(), format(t.max).c_str());
    return text;
}

std::string loadAverage()
{
    std::ifstream file("/proc/loadavg");
    std::string one, five, fifteen;
    // If the file can't be read, the strings stay empty and the run goes on.
    file >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

} // namespace

RoundsReporter::RoundsReporter(std::map<std::string, std::vector<Figure>> figures,
                               std::vector<Goal> goals)
    : m_figures(std::move(figures)), m_goals(std::move(goals))
{
}

bool RoundsReporter::ReportContext(const Context &)
{
    std::printf("cores: %d of the machine's %u; load average: %s\n", offscreen::coresInUse(),
                std::thread::hardware_concurrency(), loadAverage().c_str());
    std::printf("%-44s %9s   %9s   %9s\n", "figure, over the rounds", "min", "median", "max");
    std::fflush(stdout);
    // Returning false would keep the library from running the benchmarks.
    return true;
}

void RoundsReporter::ReportRuns(const std::vector<Run> &runs)
{
    for (const Run &run : runs) {
        // Aggregate rows (mean, median) share the run's name here and would replace it in m_runs.
        if (run.run_type != Run::RT_Iteration)
            continue;
        const std::string name = nameOf(run);
        // Stored before the error check, so that Finalize reports a failed run's goals as not
        // measured instead of skipping them as filtered out.
        m_runs.insert_or_assign(name, run);
        if (run.error_occurred) {
            m_failed = true;
            std::printf("%s: FAILED: %s\n", name.c_str(), run.error_message.c_str());
            continue;
        }
        std::printf("%s (%lld rounds)\n", name.c_str(), static_cast<long long>(run.iterations));
        const auto figures = m_figures.find(name);
        if (figures == m_figures.end())
            continue;
        for (const Figure &figure : figures->second) {
            const std::optional<Triple> spread = spreadOf(run, figure.stem);
            std::printf("  %-42s %s\n", figure.label.c_str(),
                        spread ? spreadText(*spread).c_str() : "(not measured)");
        }
    }
    std::fflush(stdout);
}

void RoundsReporter::Finalize()
{
    if (m_goals.empty())
        return;
    std::printf("goals (judged at the median over the rounds; min / median / max)\n");
    for (const Goal &goal : m_goals) {
        const auto run = m_runs.find(goal.benchmark);
        if (run == m_runs.end())
            continue; // not run (filtered out)
        const std::optional<Triple> spread =
            run->second.error_occurred ? std::nullopt : spreadOf(run->second, goal.stem);
        if (!spread) {
            m_failed = true;
            std::printf("GOAL %-58s not measured: FAILED\n", goal.what.c_str());
            continue;
        }
        // The limit is inclusive: with a limit of 1.5, a median of 1.5 is met and 1.501 missed. A
        // NaN median compares false and so misses.
        const bool met = spread->med <= goal.limit;
        const char *verdict = met ? "met" : "MISSED";
        if (!met)
            m_failed = true;
        std::printf("GOAL %-58s %s  <= %s  %s\n", goal.what.c_str(), spreadText(*spread).c_str(),
                    format(goal.limit).c_str(), verdict);
    }
    std::fflush(stdout);
}

int runRounds(std::map<std::string, std::vector<Figure>> figures, std::vector<Goal> goals)
{
    RoundsReporter reporter(std::move(figures), std::move(goals));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.exitCode();
}
