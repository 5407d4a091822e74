#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vblank/VBlankWait.h>

namespace vblank {

// The kernel's vertical-blank wait on one CRTC of a DRM display device (the
// DRM_IOCTL_WAIT_VBLANK request), bounded by a timeout. Owns the open device.
class DrmVBlank final : public VBlankWait
{
public:
    // Null when the device cannot be opened or the CRTC cannot be named in a request.
    static std::unique_ptr<DrmVBlank> open(const std::string &devicePath, int crtcIndex);
    // The request's type for a relative wait with an event on the CRTC at crtcIndex in its
    // card's list (the first two by their own flags, the others by number); nothing for an
    // index a request cannot carry (negative, or beyond 31).
    static std::optional<std::uint32_t> requestType(int crtcIndex);
    ~DrmVBlank() override;
    DrmVBlank(const DrmVBlank &) = delete;
    DrmVBlank &operator=(const DrmVBlank &) = delete;

    // Failed when the device does not answer vblank requests.
    Result wait(std::chrono::nanoseconds timeout) override;

private:
    struct Opened
    {
    };

public:
    // Only through open().
    DrmVBlank(Opened, int fd, std::uint32_t requestType);

private:
    int m_fd;
    std::uint32_t m_requestType;
    bool m_pending = false; // a requested event not read yet
};

} // namespace vblank
