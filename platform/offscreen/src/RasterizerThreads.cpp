/*
 * Picks zero extra rasterizer threads for small pictures by comparing the pixel count with a limit
 * set by the core count, and hands the choice to the driver through the environment.
 */
#include <algorithm>
#include <cstdlib>
#include <limits>
#include <offscreen/RasterizerThreads.h>
#include <sched.h>
#include <string>

namespace offscreen {

namespace {

constexpr const char *kVariable = "LP_NUM_THREADS";

} // namespace

long long oneThreadPixels(int cores)
{
    // Alone on its core, the calling thread has nobody to share the picture with.
    if (cores <= 1)
        return std::numeric_limits<long long>::max();
    if (cores == 2)
        return 1'000'000;
    return 400'000;
}

int coresInUse()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        return 1;
    return std::max(1, CPU_COUNT(&set));
}

std::optional<int> rasterizerThreadsFor(int width, int height, int cores)
{
    // Widened before multiplying, so large sides cannot overflow int; a negative side counts as 0.
    const long long pixels = static_cast<long long>(width > 0 ? width : 0) *
                             static_cast<long long>(height > 0 ? height : 0);
    // On 4 cores, 640 x 480 = 307,200 gives 0, while 800 x 600 = 480,000 leaves the driver's
    // default.
    if (pixels <= oneThreadPixels(cores))
        return 0;
    return std::nullopt;
}

bool chooseRasterizerThreads(int width, int height)
{
    if (std::getenv(kVariable) != nullptr)
        return false;
    const std::optional<int> threads = rasterizerThreadsFor(width, height, coresInUse());
    if (!threads)
        return false;
    return setenv(kVariable, std::to_string(*threads).c_str(), 0) == 0;
}

} // namespace offscreen
