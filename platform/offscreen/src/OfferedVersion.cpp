/*
 * Words a refused 3.3 core request so that the text never contradicts the refusal, working from
 * the general version to the core one and stopping at the first that explains it.
 */
#include "OfferedVersion.h"

#include <cstdio>

namespace offscreen {

bool atLeast33(const std::string &version)
{
    int major = 0;
    int minor = 0;
    // Both numbers must parse: "3.1" fails, "4.6 (Core Profile)" passes, and "4" alone counts as
    // too old.
    return std::sscanf(version.c_str(), "%d.%d", &major, &minor) == 2 &&
           (major > 3 || (major == 3 && minor >= 3));
}

std::string offeredVersionText(const std::string &offered, const std::function<std::string()> &core)
{
    if (offered.empty())
        return {};
    const std::string needed = "3.3 core needed";
    if (!atLeast33(offered))
        return "OpenGL " + offered + " offered, " + needed;
    const std::string coreVersion = core();
    if (coreVersion.empty())
        return "OpenGL " + offered + " offered without a core profile, " + needed;
    if (!atLeast33(coreVersion))
        return "OpenGL " + offered + " offered, its core profile only " + coreVersion + "; " +
               needed;
    return "OpenGL " + coreVersion + " core offered, but not as the 3.3 core context asked for";
}

} // namespace offscreen
