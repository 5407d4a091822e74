#pragma once

#include <chrono>

namespace vblank {

// A wait for the start of the next vertical blank of one display, bounded by a timeout:
// what the clock waits on while the display answers (DrmVBlank; a test's fake).
class VBlankWait
{
public:
    virtual ~VBlankWait() = default;

    enum class Result
    {
        VBlank,  // the next vertical blank began
        Timeout, // none began within the timeout
        Failed,  // the display does not answer vblank requests
    };
    // Waits for the start of the next vertical blank, at most timeout long.
    virtual Result wait(std::chrono::nanoseconds timeout) = 0;
};

} // namespace vblank
