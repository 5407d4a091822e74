// The software rasterizer's threads, chosen from the picture's size: the rule,
// and what the driver makes of it. The driver reads its variable once a
// process, when the first display is initialised, so each case of the second
// kind runs in a child process that has opened none.

#include "ThreadNames.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <offscreen/Context.h>
#include <offscreen/RasterizerThreads.h>
#include <optional>
#include <ostream>
#include <sched.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct RuleCase
{
    const char *name;
    int width;
    int height;
    int cores;
    std::optional<int> threads;
};

void PrintTo(const RuleCase &c, std::ostream *os)
{
    *os << c.name;
}

class RasterizerThreadsRule : public ::testing::TestWithParam<RuleCase>
{
};

TEST_P(RasterizerThreadsRule, NoneBeyondTheCallingOneUpToTheCoresBound)
{
    EXPECT_EQ(
        offscreen::rasterizerThreadsFor(GetParam().width, GetParam().height, GetParam().cores),
        GetParam().threads);
}

// The bounds: every picture on one core, a million pixels on two, 0.4 million on more.
const RuleCase kRuleCases[] = {
    {"TheViewOnTwoCores", 529, 377, 2, 0},
    {"TheViewOnFifteenCores", 529, 377, 15, 0},
    {"TheViewOnAThousandCores", 529, 377, 1024, 0},
    {"TheViewAtAScaleOf2OnTwoCores", 1058, 754, 2, 0},
    {"TheViewAtAScaleOf2OnThreeCores", 1058, 754, 3, std::nullopt},
    {"TwoCoresBound", 1000, 1000, 2, 0},
    {"OnePixelBeyondTwoCoresBound", 1'000'001, 1, 2, std::nullopt},
    {"ThreeCoresBound", 800, 500, 3, 0},
    {"OnePixelBeyondThreeCoresBound", 400'001, 1, 3, std::nullopt},
    {"HugeOnOneCore", 8192, 8192, 1, 0},
    {"HugeOnTwoCores", 8192, 8192, 2, std::nullopt},
    {"NoCoresCountedIsOne", 8192, 8192, 0, 0},
    {"NoPixels", 0, 377, 4, 0},
    {"NegativeSizes", -529, -377, 4, 0},
    {"NoOverflow", 65536, 65536, 2, std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Sizes, RasterizerThreadsRule, ::testing::ValuesIn(kRuleCases),
                         [](const auto &row) { return std::string(row.param.name); });

// What a child process found: the variable once chosen, the renderer, and how
// many of its threads are the rasterizer's once a context is made.
struct Found
{
    std::optional<std::string> variable;
    std::string renderer;
    int rasterizerThreads = -1;
};

// Keeps this process to the first cores of those it may run on.
bool keepToCores(int cores)
{
    cpu_set_t given, kept;
    CPU_ZERO(&kept);
    if (sched_getaffinity(0, sizeof given, &given) != 0)
        return false;
    for (int cpu = 0, left = cores; cpu < CPU_SETSIZE && left > 0; ++cpu)
        if (CPU_ISSET(cpu, &given)) {
            CPU_SET(cpu, &kept);
            --left;
        }
    return sched_setaffinity(0, sizeof kept, &kept) == 0;
}

// Runs in a child: kept to cores (0: those given), the user's variable as
// given, the choice for width x height, then a context. The rasterizer's
// threads are counted once they are as many as expected (each names itself
// once it runs), or after a while; at once when expected is -1.
Found inChild(const std::optional<std::string> &userValue, int width, int height, int cores,
              int expected)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return {};
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        if (cores > 0 && !keepToCores(cores))
            std::_Exit(1);
        if (userValue)
            setenv("LP_NUM_THREADS", userValue->c_str(), 1);
        else
            unsetenv("LP_NUM_THREADS");
        offscreen::chooseRasterizerThreads(width, height);
        const char *variable = std::getenv("LP_NUM_THREADS");
        const auto context = offscreen::Context::create(nullptr);
        std::ostringstream lines;
        if (variable)
            lines << "set " << variable;
        else
            lines << "unset";
        lines << '\n'
              << (context ? context->renderer() : std::string()) << '\n'
              << (expected >= 0 ? threadsNamed("llvmpipe", expected) : threadsNamed("llvmpipe"))
              << '\n';
        const std::string report = lines.str();
        const ssize_t written = write(pipeEnds[1], report.data(), report.size());
        std::_Exit(written == static_cast<ssize_t>(report.size()) ? 0 : 1);
    }
    close(pipeEnds[1]);
    std::string report;
    char buffer[256];
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, static_cast<std::size_t>(n));
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    Found found;
    std::size_t first = report.find('\n');
    std::size_t second = report.find('\n', first + 1);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || second == std::string::npos)
        return found;
    const std::string variable = report.substr(0, first);
    if (variable.rfind("set ", 0) == 0)
        found.variable = variable.substr(4);
    found.renderer = report.substr(first + 1, second - first - 1);
    found.rasterizerThreads = std::stoi(report.substr(second + 1));
    return found;
}

struct ProcessCase
{
    const char *name;
    std::optional<std::string> userValue;
    int width;
    int height;
    int cores;                           // 0: those the test may run on
    std::optional<std::string> variable; // once chosen
    int rasterizerThreads;               // -1: the driver's own default, not counted
};

void PrintTo(const ProcessCase &c, std::ostream *os)
{
    *os << c.name;
}

class RasterizerThreadsInAProcess : public ::testing::TestWithParam<ProcessCase>
{
};

TEST_P(RasterizerThreadsInAProcess, AreTheChoiceOrTheUsers)
{
    const ProcessCase &c = GetParam();
    if (c.cores > offscreen::coresInUse())
        GTEST_SKIP() << "needs " << c.cores << " cores";
    const Found found = inChild(c.userValue, c.width, c.height, c.cores, c.rasterizerThreads);
    ASSERT_FALSE(found.renderer.empty()) << "the child made no context";
    EXPECT_EQ(found.variable, c.variable);
    if (found.renderer.find("llvmpipe") == std::string::npos) {
        GTEST_SKIP() << "no rasterizer threads to count on " << found.renderer;
    }
    if (c.rasterizerThreads >= 0) {
        EXPECT_EQ(found.rasterizerThreads, c.rasterizerThreads);
    }
}

const ProcessCase kProcessCases[] = {
    {"TheViewDrawsOnTheCallingThreadAlone", std::nullopt, 529, 377, 0, "0", 0},
    {"TheUsersChoiceStands", "2", 529, 377, 0, "2", 2},
    {"AHugePictureKeepsTheDriversDefault", std::nullopt, 8192, 8192, 2, std::nullopt, -1},
    // The cores counted are those the process may run on, not the machine's.
    {"AHugePictureOnOneCoreDrawsOnTheCallingThread", std::nullopt, 8192, 8192, 1, "0", 0},
};

INSTANTIATE_TEST_SUITE_P(Cases, RasterizerThreadsInAProcess, ::testing::ValuesIn(kProcessCases),
                         [](const auto &row) { return std::string(row.param.name); });

} // namespace
