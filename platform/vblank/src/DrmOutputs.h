#pragma once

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

// The outputs of every DRM card in directory (its card<N> devices, in their order) that show
// a picture now. Reads what the kernel already knows: never probes a connector, never needs
// to be the card's master, and skips a card it cannot open or read. Empty where there is
// none (a virtual X server, a machine without DRM).
std::vector<DrmOutput> listDrmOutputs(const std::string &directory = "/dev/dri");

} // namespace vblank
