/*
 * Matches the screen to a DRM output and builds its clock; with no match or a failed open the
 * display is null and the refresh-rate timer paces alone.
 */
#include "DrmOutputs.h"
#include "VBlankSource.h"

#include <vblank/DrmVBlank.h>
#include <vblank/ScreenVBlank.h>

namespace vblank {

std::unique_ptr<VBlankClock> vblankClockFor(const ScreenIdentity &screen)
{
    const auto output = vblankOutputFor(screen, listDrmOutputs());
    return std::make_unique<VBlankClock>(screen.refreshRate, VBlankClock::systemTimer(),
                                         output ? DrmVBlank::open(output->card, output->crtcIndex)
                                                : nullptr);
}

} // namespace vblank
