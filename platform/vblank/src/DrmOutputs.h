#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vblank {

// One picture a DRM card puts out: a connected connector and the CRTC that scans it out.
struct DrmOutput
{
    std::string card;       // the card's device, "/dev/dri/card1"
    std::string connector;  // the kernel's name for it, "DP-1", "HDMI-A-1", "eDP-1"
    int crtcIndex = -1;     // the CRTC's place in the card's list, as vblank requests name it
    double refreshRate = 0; // Hz, from the CRTC's mode
};

// A display mode's timings, as the kernel reports them.
struct DrmMode
{
    std::uint32_t clock = 0; // kHz
    std::uint16_t htotal = 0;
    std::uint16_t vtotal = 0;
    std::uint16_t vscan = 0;
    std::uint32_t flags = 0; // DRM_MODE_FLAG_INTERLACE, DRM_MODE_FLAG_DBLSCAN ...
};

// What a card reports of its display pipes, as plain values: its connectors, its encoders,
// and its CRTCs in the card's own order (a vblank request names a CRTC by its place there,
// not by its id).
struct DrmCard
{
    struct Connector
    {
        std::string name; // "DP-1"
        bool connected = false;
        std::uint32_t encoderId = 0; // 0: none
    };
    struct Encoder
    {
        std::uint32_t id = 0;
        std::uint32_t crtcId = 0; // 0: none
    };
    struct Crtc
    {
        std::uint32_t id = 0;
        std::optional<DrmMode> mode; // nothing: it scans out no mode now
    };
    std::vector<Connector> connectors;
    std::vector<Encoder> encoders;
    std::vector<Crtc> crtcs;
};

// The frames a mode shows each second: the field rate for an interlaced mode, half for a
// double-scanned one; 0 when its timings say nothing.
double refreshRateOf(const DrmMode &mode);

// The outputs of the card at path that show a picture now: each connected connector whose
// encoder drives a CRTC of the card that scans out a mode. Pure.
std::vector<DrmOutput> outputsOf(const std::string &path, const DrmCard &card);

// The number of a DRM card's device node ("card0" is 0); nothing for any other name
// ("card", "renderD128", "card0-HDMI-A-1", a number too large).
std::optional<int> cardNumber(const std::string &name);

// The outputs of every DRM card in directory (its card<N> devices, in their order) that show
// a picture now. Reads what the kernel already knows: never probes a connector, never needs
// to be the card's master, and skips a card it cannot open or read. Empty where there is
// none (a virtual X server, a machine without DRM).
std::vector<DrmOutput> listDrmOutputs(const std::string &directory = "/dev/dri");

} // namespace vblank
