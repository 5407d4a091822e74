#include "VBlankSource.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vblank/DrmVBlank.h>

namespace vblank {

namespace {

// Where the X11 modesetting driver names a connector type otherwise than the kernel does.
constexpr std::pair<std::string_view, std::string_view> kModesettingNames[] = {
    {"HDMI-A-", "HDMI-"},
    {"Unknown-", "None-"},
};

bool names(const std::string &screenName, const std::string &connector)
{
    if (screenName == connector)
        return true;
    for (const auto &[kernel, modesetting] : kModesettingNames) {
        if (connector.starts_with(kernel) &&
            screenName == std::string(modesetting) + connector.substr(kernel.size()))
            return true;
    }
    return false;
}

// Rates a display reports for one mode differ in their rounding only (59.95 against 60).
bool ratesAgree(double screen, double output)
{
    if (!(screen > 0) || !(output > 0))
        return true;
    return std::abs(screen - output) <= std::max(0.5, 0.01 * output);
}

} // namespace

std::optional<DrmOutput> vblankOutputFor(const ScreenIdentity &screen,
                                         const std::vector<DrmOutput> &outputs)
{
    if (screen.name.empty())
        return std::nullopt;
    std::optional<DrmOutput> chosen;
    for (const DrmOutput &output : outputs) {
        if (!names(screen.name, output.connector))
            continue;
        // Two outputs of one name (on two cards): which one shows the window is not known.
        if (chosen)
            return std::nullopt;
        chosen = output;
    }
    if (!chosen || !ratesAgree(screen.refreshRate, chosen->refreshRate) ||
        !DrmVBlank::requestType(chosen->crtcIndex))
        return std::nullopt;
    return chosen;
}

} // namespace vblank
