#include "DrmOutputs.h"

#include <algorithm>
#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <unistd.h>
#include <xf86drm.h>
#include <xf86drmMode.h>

namespace vblank {

namespace {

template <typename T, void (*Free)(T *)> struct Freer
{
    void operator()(T *object) const { Free(object); }
};
using Resources = std::unique_ptr<drmModeRes, Freer<drmModeRes, drmModeFreeResources>>;
using Connector = std::unique_ptr<drmModeConnector, Freer<drmModeConnector, drmModeFreeConnector>>;
using Encoder = std::unique_ptr<drmModeEncoder, Freer<drmModeEncoder, drmModeFreeEncoder>>;
using Crtc = std::unique_ptr<drmModeCrtc, Freer<drmModeCrtc, drmModeFreeCrtc>>;

class Card
{
public:
    explicit Card(const std::string &path)
        : m_fd(::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK))
    {
    }
    ~Card()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Card(const Card &) = delete;
    Card &operator=(const Card &) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

double refreshOf(const drmModeModeInfo &mode)
{
    if (mode.htotal == 0 || mode.vtotal == 0)
        return 0;
    double rate = mode.clock * 1000.0 / (static_cast<double>(mode.htotal) * mode.vtotal);
    if (mode.flags & DRM_MODE_FLAG_INTERLACE)
        rate *= 2;
    if (mode.flags & DRM_MODE_FLAG_DBLSCAN)
        rate /= 2;
    if (mode.vscan > 1)
        rate /= mode.vscan;
    return rate;
}

std::string connectorName(const drmModeConnector &connector)
{
    const char *type = drmModeGetConnectorTypeName(connector.connector_type);
    return std::string(type ? type : "Unknown") + "-" + std::to_string(connector.connector_type_id);
}

void addOutputsOf(const std::string &path, std::vector<DrmOutput> &outputs)
{
    const Card card(path);
    if (card.fd() < 0)
        return;
    const Resources resources(drmModeGetResources(card.fd()));
    if (!resources)
        return;
    for (int c = 0; c < resources->count_connectors; ++c) {
        // The current state only: a full probe can take long and needs the master.
        const Connector connector(drmModeGetConnectorCurrent(card.fd(), resources->connectors[c]));
        if (!connector || connector->connection != DRM_MODE_CONNECTED || connector->encoder_id == 0)
            continue;
        const Encoder encoder(drmModeGetEncoder(card.fd(), connector->encoder_id));
        if (!encoder || encoder->crtc_id == 0)
            continue;
        const std::uint32_t *crtcs = resources->crtcs;
        const std::uint32_t *end = crtcs + resources->count_crtcs;
        const std::uint32_t *found = std::find(crtcs, end, encoder->crtc_id);
        const Crtc crtc(drmModeGetCrtc(card.fd(), encoder->crtc_id));
        if (found == end || !crtc || !crtc->mode_valid)
            continue;
        outputs.push_back(DrmOutput{path, connectorName(*connector),
                                    static_cast<int>(found - crtcs), refreshOf(crtc->mode)});
    }
}

// "card" and digits only: render nodes and control links are no cards.
bool isCard(const std::string &name)
{
    return name.size() > 4 && name.starts_with("card") &&
           std::all_of(name.begin() + 4, name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

std::vector<DrmOutput> listDrmOutputs(const std::string &directory)
{
    std::vector<std::pair<int, std::string>> cards;
    std::error_code error;
    for (const auto &entry : std::filesystem::directory_iterator(directory, error)) {
        const std::string name = entry.path().filename().string();
        if (isCard(name) && name.size() < 12)
            cards.emplace_back(std::stoi(name.substr(4)), entry.path().string());
    }
    std::sort(cards.begin(), cards.end());
    std::vector<DrmOutput> outputs;
    for (const auto &[number, path] : cards)
        addOutputsOf(path, outputs);
    return outputs;
}

} // namespace vblank
