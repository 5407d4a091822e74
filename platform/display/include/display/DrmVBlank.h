#pragma once

#include <chrono>
#include <memory>
#include <string>

namespace display {

// The kernel's vertical-blank wait on a DRM display device (the
// DRM_IOCTL_WAIT_VBLANK request), bounded by a timeout. Owns the open device.
class DrmVBlank
{
public:
    // Null when the device cannot be opened.
    static std::unique_ptr<DrmVBlank> open(const std::string &devicePath = "/dev/dri/card0");
    ~DrmVBlank();
    DrmVBlank(const DrmVBlank &) = delete;
    DrmVBlank &operator=(const DrmVBlank &) = delete;

    enum class Result
    {
        VBlank,  // the next vertical blank began
        Timeout, // none began within the timeout
        Failed,  // the device does not answer vblank requests
    };
    // Waits for the start of the next vertical blank, at most timeout long.
    Result wait(std::chrono::nanoseconds timeout);

private:
    struct Opened
    {
    };

public:
    // Only through open().
    DrmVBlank(Opened, int fd);

private:
    int m_fd;
    bool m_pending = false; // a requested event not read yet
};

} // namespace display
