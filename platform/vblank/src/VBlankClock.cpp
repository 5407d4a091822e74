#include <algorithm>
#include <cmath>
#include <thread>
#include <vblank/VBlankClock.h>

namespace vblank {

namespace {

constexpr double kFallbackRefreshRate = 60.0;
// Outside this range a reported rate is taken as a fault of the report.
constexpr double kMinRefreshRate = 1.0;
constexpr double kMaxRefreshRate = 1000.0;

double usableRate(double refreshRate)
{
    if (!std::isfinite(refreshRate) || refreshRate <= 0.0)
        return kFallbackRefreshRate;
    return std::clamp(refreshRate, kMinRefreshRate, kMaxRefreshRate);
}

} // namespace

VBlankClock::Timer VBlankClock::systemTimer()
{
    return {[] { return Clock::now(); }, [](Clock::duration d) { std::this_thread::sleep_for(d); }};
}

VBlankClock::VBlankClock(double refreshRate, Timer timer, std::unique_ptr<VBlankWait> display)
    : m_period(std::chrono::duration_cast<Clock::duration>(
          std::chrono::duration<double>(1.0 / usableRate(refreshRate)))),
      m_timer(std::move(timer)), m_display(std::move(display))
{
}

VBlankClock::Clock::duration VBlankClock::untilNextTick(Clock::time_point now) const
{
    auto intoPeriod = now.time_since_epoch() % m_period;
    if (intoPeriod < Clock::duration::zero())
        intoPeriod += m_period;
    return m_period - intoPeriod;
}

void VBlankClock::wait()
{
    if (m_display) {
        // A timeout has waited a period already: the next wait asks the display again.
        if (m_display->wait(m_period) != VBlankWait::Result::Failed)
            return;
        m_display.reset();
    }
    m_timer.sleepFor(untilNextTick(m_timer.now()));
}

} // namespace vblank
