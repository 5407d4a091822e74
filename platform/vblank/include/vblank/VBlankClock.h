#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <vblank/VBlankWait.h>

namespace vblank {

// Waits for the start of the next vertical blank: through the display's own
// wait (the kernel's DRM vblank wait) where a display answers, otherwise until
// the next tick of a clock running at the screen's refresh rate. A wait never
// exceeds one refresh period, and a late caller waits for the next tick rather
// than catching up on missed ones, so a slow render stretches the interval.
// A display wait that times out has waited its period: the clock returns then
// and keeps the display for the next wait; one that fails is dropped for good.
class VBlankClock
{
public:
    using Clock = std::chrono::steady_clock;

    // Where the clock reads the time and how it sleeps; replaceable so tests
    // check the waits without sleeping.
    struct Timer
    {
        std::function<Clock::time_point()> now;
        std::function<void(Clock::duration)> sleepFor;
    };
    static Timer systemTimer();

    // refreshRate in Hz; zero, negative or not a number means 60 Hz. A null
    // display uses the clock only.
    explicit VBlankClock(double refreshRate, Timer timer = systemTimer(),
                         std::unique_ptr<VBlankWait> display = nullptr);

    // Blocks until the start of the next vertical blank.
    void wait();
    // The clock's wait from now to its next tick: more than zero, at most one
    // period. Ticks run from the moment the clock was made.
    Clock::duration untilNextTick(Clock::time_point now) const;
    Clock::duration period() const { return m_period; }
    // True while the display's wait is in use; it is dropped for good once it fails.
    bool usesDrm() const { return m_display != nullptr; }

private:
    Clock::duration m_period;
    Timer m_timer;
    std::unique_ptr<VBlankWait> m_display;
    Clock::time_point m_origin;
};

} // namespace vblank
