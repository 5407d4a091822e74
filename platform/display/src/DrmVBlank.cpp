/*
 * Waits for a display's vertical blank through DRM events: wait() asks for an event at the next
 * blank, then polls the device until it arrives or the timeout passes. At most one request is
 * outstanding, tracked by m_pending, which stays set after a timed-out wait so that the next call
 * picks up that request instead of adding another. The descriptor belongs to the object from
 * open() until its destructor closes it.
 */
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <display/DrmVBlank.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#if __has_include(<drm/drm.h>)
#include <drm/drm.h>
#else
// The kernel's stable DRM vblank interface (include/uapi/drm/drm.h), for
// systems whose kernel headers leave the DRM ones out.
enum drm_vblank_seq_type
{
    _DRM_VBLANK_ABSOLUTE = 0x0,
    _DRM_VBLANK_RELATIVE = 0x1,
    _DRM_VBLANK_EVENT = 0x4000000,
};
struct drm_wait_vblank_request
{
    enum drm_vblank_seq_type type;
    unsigned int sequence;
    unsigned long signal;
};
struct drm_wait_vblank_reply
{
    enum drm_vblank_seq_type type;
    unsigned int sequence;
    long tval_sec;
    long tval_usec;
};
union drm_wait_vblank {
    struct drm_wait_vblank_request request;
    struct drm_wait_vblank_reply reply;
};
struct drm_event
{
    std::uint32_t type;
    std::uint32_t length;
};
#define DRM_EVENT_VBLANK 0x01
// The request number carries the union's size, 24 bytes on a 64-bit system (4 + 4 + 8 + 8 for the
// reply), so the fields above must keep the kernel's layout.
#define DRM_IOCTL_WAIT_VBLANK _IOWR('d', 0x3a, union drm_wait_vblank)
#endif

namespace display {

std::unique_ptr<DrmVBlank> DrmVBlank::open(const std::string &devicePath)
{
    // Non-blocking, so a read that finds no event fails with EAGAIN instead of stalling past the
    // caller's timeout.
    const int fd = ::open(devicePath.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return nullptr;
    return std::make_unique<DrmVBlank>(Opened{}, fd);
}

DrmVBlank::DrmVBlank(Opened, int fd) : m_fd(fd) {}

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
    // ppoll takes whole seconds and the remainder apart: 1.5 s becomes 1 and 500000000 ns.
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
        // An event's length includes its 8-byte header; a length of 0 would keep this loop at the
        // same place forever.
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
        // With a zero timeout this only looks. If nothing has come, the earlier request still
        // stands and the wait below uses it.
        const Read stale = readEvents(m_fd, std::chrono::nanoseconds::zero());
        if (stale == Read::Error)
            return Result::Failed;
        if (stale == Read::Event)
            m_pending = false;
    }
    if (!m_pending) {
        drm_wait_vblank request{};
        request.request.type =
            static_cast<drm_vblank_seq_type>(_DRM_VBLANK_RELATIVE | _DRM_VBLANK_EVENT);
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
        // m_pending stays true here. A signal that interrupts the poll also ends as a timeout,
        // possibly before the full time has passed.
        return Result::Timeout;
    case Read::Error:
        break;
    }
    return Result::Failed;
}

} // namespace display
