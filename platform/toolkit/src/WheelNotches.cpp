#include "toolkit/WheelNotches.h"

int WheelNotches::take(int angleDelta)
{
    constexpr std::int64_t notch = 120;
    // Sixty-four bits: no delta a device can report overflows the sum.
    m_rest += angleDelta;
    const std::int64_t notches = m_rest / notch; // towards zero: the rest keeps its sign
    m_rest -= notches * notch;
    // Every notch renders a picture: a delta no hand can turn in one event (a broken
    // device, a synthetic event) must not keep the window busy for hours.
    if (notches > kMaxNotchesPerEvent || notches < -kMaxNotchesPerEvent) {
        m_rest = 0;
        return notches > 0 ? kMaxNotchesPerEvent : -kMaxNotchesPerEvent;
    }
    return static_cast<int>(notches);
}
