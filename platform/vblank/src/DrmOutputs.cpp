/*
 * Finds which displays show a picture now and at what rate. listDrmOutputs collects the card
 * devices of a directory, readCard copies what libdrm reports of each into a plain DrmCard, and
 * outputsOf follows each connector through its encoder to a CRTC. Only readCard queries a device;
 * the join and the rate work on plain values. The order of a card's CRTCs must survive the copy,
 * as an output names its CRTC by place.
 */
#include "DrmOutputs.h"

#include <algorithm>
#include <charconv>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <unistd.h>
#include <xf86drm.h>
#include <xf86drmMode.h>

namespace vblank {

namespace {

// The free function is part of the deleter's type, so each handle below releases its libdrm object
// on every path, early returns included.
template <typename T, void (*Free)(T *)> struct Freer
{
    void operator()(T *object) const { Free(object); }
};
using Resources = std::unique_ptr<drmModeRes, Freer<drmModeRes, drmModeFreeResources>>;
using Connector = std::unique_ptr<drmModeConnector, Freer<drmModeConnector, drmModeFreeConnector>>;
using Encoder = std::unique_ptr<drmModeEncoder, Freer<drmModeEncoder, drmModeFreeEncoder>>;
using Crtc = std::unique_ptr<drmModeCrtc, Freer<drmModeCrtc, drmModeFreeCrtc>>;

class Device
{
public:
    explicit Device(const std::string &path)
        : m_fd(::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK))
    {
    }
    ~Device()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // A copy would close the same descriptor twice.
    Device(const Device &) = delete;
    Device &operator=(const Device &) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

std::string connectorName(const drmModeConnector &connector)
{
    const char *type = drmModeGetConnectorTypeName(connector.connector_type);
    return std::string(type ? type : "Unknown") + "-" + std::to_string(connector.connector_type_id);
}

// What the card at path reports now; nothing when it cannot be opened or read.
std::optional<DrmCard> readCard(const std::string &path)
{
    const Device device(path);
    if (device.fd() < 0)
        return std::nullopt;
    const Resources resources(drmModeGetResources(device.fd()));
    if (!resources)
        return std::nullopt;
    DrmCard card;
    for (int c = 0; c < resources->count_connectors; ++c) {
        // The current state only: a full probe can take long and needs the master.
        const Connector connector(
            drmModeGetConnectorCurrent(device.fd(), resources->connectors[c]));
        if (connector)
            card.connectors.push_back({connectorName(*connector),
                                       connector->connection == DRM_MODE_CONNECTED,
                                       connector->encoder_id});
    }
    for (int e = 0; e < resources->count_encoders; ++e) {
        const Encoder encoder(drmModeGetEncoder(device.fd(), resources->encoders[e]));
        if (encoder)
            card.encoders.push_back({encoder->encoder_id, encoder->crtc_id});
    }
    for (int c = 0; c < resources->count_crtcs; ++c) {
        DrmCard::Crtc entry{resources->crtcs[c], std::nullopt};
        const Crtc crtc(drmModeGetCrtc(device.fd(), resources->crtcs[c]));
        if (crtc && crtc->mode_valid)
            entry.mode = DrmMode{crtc->mode.clock, crtc->mode.htotal, crtc->mode.vtotal,
                                 crtc->mode.vscan, crtc->mode.flags};
        // Added even when the CRTC could not be read or has no mode: outputsOf takes the position
        // in this list as crtcIndex, so a gap would shift every later one.
        card.crtcs.push_back(entry);
    }
    return card;
}

} // namespace

double refreshRateOf(const DrmMode &mode)
{
    if (mode.htotal == 0 || mode.vtotal == 0)
        return 0;
    // 1000.0 turns kHz into Hz: 148500 kHz over 2200 by 1125 gives 60. The product is taken in
    // double, since two 16-bit totals can overflow an int.
    double rate = mode.clock * 1000.0 / (static_cast<double>(mode.htotal) * mode.vtotal);
    // Two fields make one interlaced frame: 74250 kHz over 2200 by 1125 is 30 frames, so 60
    // fields.
    if (mode.flags & DRM_MODE_FLAG_INTERLACE)
        rate *= 2;
    if (mode.flags & DRM_MODE_FLAG_DBLSCAN)
        rate /= 2;
    if (mode.vscan > 1)
        rate /= mode.vscan;
    return rate;
}

std::vector<DrmOutput> outputsOf(const std::string &path, const DrmCard &card)
{
    std::vector<DrmOutput> outputs;
    for (const DrmCard::Connector &connector : card.connectors) {
        if (!connector.connected || connector.encoderId == 0)
            continue;
        const auto encoder =
            std::find_if(card.encoders.begin(), card.encoders.end(),
                         [&](const DrmCard::Encoder &e) { return e.id == connector.encoderId; });
        if (encoder == card.encoders.end() || encoder->crtcId == 0)
            continue;
        const auto crtc =
            std::find_if(card.crtcs.begin(), card.crtcs.end(),
                         [&](const DrmCard::Crtc &c) { return c.id == encoder->crtcId; });
        if (crtc == card.crtcs.end() || !crtc->mode)
            continue;
        // The distance from the start of the list is the CRTC's place: the third CRTC gives 2,
        // whatever its id.
        outputs.push_back(DrmOutput{path, connector.name,
                                    static_cast<int>(crtc - card.crtcs.begin()),
                                    refreshRateOf(*crtc->mode)});
    }
    return outputs;
}

std::optional<int> cardNumber(const std::string &name)
{
    // "card" and digits only: render nodes and control links are no cards.
    if (name.size() <= 4 || !name.starts_with("card"))
        return std::nullopt;
    int number = 0;
    const char *first = name.data() + 4;
    const char *last = name.data() + name.size();
    const auto [end, error] = std::from_chars(first, last, number);
    // from_chars takes a minus sign, so "card-1" would pass as -1 without the sign test; an end
    // short of last means trailing text, as in "card0-HDMI-A-1".
    if (error != std::errc() || end != last || *first == '-' || *first == '+')
        return std::nullopt;
    return number;
}

std::vector<DrmOutput> listDrmOutputs(const std::string &directory)
{
    std::vector<std::pair<int, std::string>> cards;
    std::error_code error;
    // Given an error code, a directory that cannot be opened yields no entries instead of
    // throwing.
    for (const auto &entry : std::filesystem::directory_iterator(directory, error)) {
        if (const auto number = cardNumber(entry.path().filename().string()))
            cards.emplace_back(*number, entry.path().string());
    }
    // Directory order is unspecified; sorting by number puts card2 before card10, which sorting by
    // path would not.
    std::sort(cards.begin(), cards.end());
    std::vector<DrmOutput> outputs;
    for (const auto &[number, path] : cards) {
        if (const auto card = readCard(path)) {
            const std::vector<DrmOutput> found = outputsOf(path, *card);
            outputs.insert(outputs.end(), found.begin(), found.end());
        }
    }
    return outputs;
}

} // namespace vblank
