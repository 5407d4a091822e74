#pragma once

#include <cstdint>

// Turns a mouse wheel's angle deltas (eighths of a degree, 120 to a notch) into whole
// notches. A high-resolution wheel sends a notch in several smaller deltas; the part
// short of a notch is kept for the next delta, so such a wheel gives one notch per 120
// as a plain wheel does. Turning back spends the kept part first. One delta gives at most
// kMaxNotchesPerEvent notches; what lies beyond is dropped.
class WheelNotches
{
public:
    // More than a fast flick of a free-spinning wheel delivers in one event.
    static constexpr int kMaxNotchesPerEvent = 32;

    // The whole notches this delta completes: positive away from the user (up), negative
    // towards the user (down).
    int take(int angleDelta);
    // Forgets the part short of a notch.
    void reset() { m_rest = 0; }

private:
    std::int64_t m_rest = 0;
};
