/*
 * Asks the kernel for an event at the next vertical blank, then polls the device until it arrives
 * or the timeout ends. At most one requested event is outstanding: m_pending stays set across a
 * timeout, and the next wait first drains that event or, if it is still due, waits for it without
 * asking again. open refuses a CRTC index that requestType cannot encode before it touches the
 * device.
 */
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <vblank/DrmVBlank.h>
#include <xf86drm.h>

namespace vblank {

std::optional<std::uint32_t> DrmVBlank::requestType(int crtcIndex)
{
    constexpr std::uint32_t relativeEvent = _DRM_VBLANK_RELATIVE | _DRM_VBLANK_EVENT;
    if (crtcIndex == 0)
        return relativeEvent;
    if (crtcIndex == 1)
        return relativeEvent | _DRM_VBLANK_SECONDARY;
    // Index 2 becomes 4 and 31 becomes 62, both within the mask; 32 becomes 64 and falls outside.
    // Negative values need their own test, as the shift can drop their high bits.
    const auto shifted = static_cast<std::uint32_t>(crtcIndex) << _DRM_VBLANK_HIGH_CRTC_SHIFT;
    if (crtcIndex < 0 || (shifted & ~static_cast<std::uint32_t>(_DRM_VBLANK_HIGH_CRTC_MASK)) != 0)
        return std::nullopt;
    return relativeEvent | shifted;
}

std::unique_ptr<DrmVBlank> DrmVBlank::open(const std::string &devicePath, int crtcIndex)
{
    const auto type = requestType(crtcIndex);
    if (!type)
        return nullptr;
    const int fd = ::open(devicePath.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return nullptr;
    return std::make_unique<DrmVBlank>(Opened{}, fd, *type);
}

DrmVBlank::DrmVBlank(Opened, int fd, std::uint32_t requestType)
    : m_fd(fd), m_requestType(requestType)
{
}

DrmVBlank::~DrmVBlank()
{
    ::close(m_fd);
}

namespace {

enum class Read
{
    Event,
    Nothing,
    Error
};

// Reads what events have arrived within timeout; Event when a vblank was among them.
Read readEvents(int fd, std::chrono::nanoseconds timeout)
{
    pollfd entry{fd, POLLIN, 0};
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(timeout);
    // ppoll takes nanoseconds, so a period of 16666667 ns is not rounded to whole milliseconds.
    const timespec limit{static_cast<time_t>(seconds.count()),
                         static_cast<long>((timeout - seconds).count())};
    const int ready = ::ppoll(&entry, 1, &limit, nullptr);
    if (ready < 0)
        return errno == EINTR ? Read::Nothing : Read::Error;
    if (ready == 0)
        return Read::Nothing;
    if ((entry.revents & POLLIN) == 0)
        return Read::Error;
    std::array<char, 1024> buffer{};
    const ssize_t length = ::read(fd, buffer.data(), buffer.size());
    if (length < 0)
        return errno == EAGAIN ? Read::Nothing : Read::Error;
    Read result = Read::Nothing;
    for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(drm_event)) <= length;) {
        drm_event header{};
        std::memcpy(&header, buffer.data() + at, sizeof header);
        // A length below the header's own size, zero above all, would keep the loop from moving
        // on.
        if (header.length < sizeof header)
            return Read::Error;
        if (header.type == DRM_EVENT_VBLANK)
            result = Read::Event;
        at += header.length;
    }
    return result;
}

} // namespace

DrmVBlank::Result DrmVBlank::wait(std::chrono::nanoseconds timeout)
{
    // An event asked for by an earlier wait that timed out and has come since is stale.
    if (m_pending) {
        const Read stale = readEvents(m_fd, std::chrono::nanoseconds::zero());
        if (stale == Read::Error)
            return Result::Failed;
        if (stale == Read::Event)
            m_pending = false;
    }
    if (!m_pending) {
        drm_wait_vblank request{};
        request.request.type = static_cast<drm_vblank_seq_type>(m_requestType);
        // Relative to the current count: 1 is the next blank. With the event flag the ioctl
        // returns at once and the blank is reported through the descriptor.
        request.request.sequence = 1;
        if (::ioctl(m_fd, DRM_IOCTL_WAIT_VBLANK, &request) != 0)
            return Result::Failed;
        m_pending = true;
    }
    switch (readEvents(m_fd, timeout)) {
    case Read::Event:
        m_pending = false;
        return Result::VBlank;
    case Read::Nothing:
        // m_pending stays true: the event is still to come.
        return Result::Timeout;
    case Read::Error:
        break;
    }
    return Result::Failed;
}

} // namespace vblank
