/*
 * Asks for zero rasterizer threads on small surfaces through an environment variable, unless that
 * variable is already set.
 */
#include <cstdlib>
#include <offscreen/RasterizerThreads.h>
#include <string>

namespace offscreen {

namespace {

constexpr const char *kVariable = "LP_NUM_THREADS";

} // namespace

std::optional<int> rasterizerThreadsFor(int width, int height)
{
    // Widened before multiplying: 65536 by 65536 is 4294967296, too big for a 32-bit int. A
    // negative side counts as zero.
    const long long pixels = static_cast<long long>(width > 0 ? width : 0) *
                             static_cast<long long>(height > 0 ? height : 0);
    if (pixels <= kOneThreadPixels)
        return 0;
    return std::nullopt;
}

bool chooseRasterizerThreads(int width, int height)
{
    if (std::getenv(kVariable) != nullptr)
        return false;
    const std::optional<int> threads = rasterizerThreadsFor(width, height);
    if (!threads)
        return false;
    return setenv(kVariable, std::to_string(*threads).c_str(), 0) == 0;
}

} // namespace offscreen
