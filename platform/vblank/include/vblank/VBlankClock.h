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
    // period. Ticks fall on whole periods of the timer's time (from its
    // clock's epoch), not from when the clock was made: every clock of one
    // rate ticks at the same instants, as a screen's blank is one for every
    // program that shows on it.
    Clock::duration untilNextTick(Clock::time_point now) const;
    Clock::duration period() const { return m_period; }
    // True while the display's wait is in use; it is dropped for good once it fails.
    bool usesDrm() const { return m_display != nullptr; }

private:
    Clock::duration m_period;
    Timer m_timer;
    std::unique_ptr<VBlankWait> m_display;
};

} // namespace vblank
