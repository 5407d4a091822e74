#include "toolkit/WheelNotches.h"

int WheelNotches::take(int angleDelta)
{
    constexpr std::int64_t notch = 120;
    // Sixty-four bits: no delta a device can report overflows the sum.
    m_rest += angleDelta;
    const std::int64_t notches = m_rest / notch; // towards zero: the rest keeps its sign
    m_rest -= notches * notch;
    return static_cast<int>(notches);
}
