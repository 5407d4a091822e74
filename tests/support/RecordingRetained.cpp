/*
 * Turns retained-mode calls into lines of a shared log while keeping just enough state to answer
 * the read-backs. The root makes the frames, meshes, lights, devices and viewports, which share
 * its log; a call that changes or draws builds its line through Counted::record and then stores
 * its arguments. Because the line comes first, a throw armed with Log::throwAt leaves the called
 * object's stored values as they were. Objects register with the log when built and leave it when
 * their last reference goes, so the log can find the living by name. Read-backs add no line.
 */
#include "RecordingRetained.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>
#include <utility>

namespace recording {

void Log::add(std::string text, std::vector<D3DVALUE> values)
{
    m_calls.push_back({std::move(text), std::move(values)});
}

// Holds a single pending throw: arming again replaces the one before, and an empty prefix disarms
// it.
void Log::throwAt(std::string prefix, std::string message)
{
    m_throwPrefix = std::move(prefix);
    m_throwMessage = std::move(message);
}

void Log::throwIfDue(const std::string &text)
{
    // Searching from position 0 alone makes this a "begins with" test. The prefix "device1" would
    // therefore match "device10.Update()" too; "device1." would not.
    if (m_throwPrefix.empty() || text.rfind(m_throwPrefix, 0) != 0)
        return;
    // Disarmed before the throw, so the calls made while the error is handled go through.
    m_throwPrefix.clear();
    throw std::runtime_error(m_throwMessage);
}

std::vector<std::string> Log::texts() const
{
    std::vector<std::string> out;
    for (const Call &c : m_calls)
        out.push_back(c.text);
    return out;
}

// A mark at or past the end, as one taken before a clear() may be, gives an empty list. With five
// lines logged, mark 3 returns the fourth and fifth.
std::vector<std::string> Log::textsSince(std::size_t mark) const
{
    std::vector<std::string> out;
    for (std::size_t i = mark; i < m_calls.size(); ++i)
        out.push_back(m_calls[i].text);
    return out;
}

// Each kind has its own counter, made at 0 on first use and raised before it is read, so numbering
// begins at 1. clear() leaves the counters alone, so names do not start over with the log.
std::string Log::nextName(const std::string &kind)
{
    auto it = std::find_if(m_counters.begin(), m_counters.end(),
                           [&](const auto &c) { return c.first == kind; });
    if (it == m_counters.end())
        it = m_counters.insert(m_counters.end(), {kind, 0});
    return kind + std::to_string(++it->second);
}

// With two living objects of one name, the one made first is found.
Counted *Log::object(const std::string &name) const
{
    auto it = std::find_if(m_objects.begin(), m_objects.end(),
                           [&](const Counted *o) { return o->name() == name; });
    return it == m_objects.end() ? nullptr : *it;
}

std::string formatValue(D3DVALUE v)
{
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
    // to_chars writes no terminating zero, so the end it returns bounds the string.
    return std::string(buffer, result.ptr);
}

Counted::Counted(std::shared_ptr<Log> log, std::string name)
    : m_log(std::move(log)), m_name(std::move(name))
{
    // The log keeps a bare pointer and no reference, so being listed does not keep an object
    // alive; the destructor has to take it out again. The object shares ownership of the log,
    // which therefore outlasts it.
    m_log->m_objects.push_back(this);
}

Counted::~Counted()
{
    auto &objects = m_log->m_objects;
    objects.erase(std::remove(objects.begin(), objects.end(), this), objects.end());
    // Added directly instead of through record, so a pending throw cannot leave a destructor.
    m_log->add("~" + m_name);
}

// An object starts with one reference, its maker's. The count is copied out first because m_refs
// is gone once the object has deleted itself. It is a plain integer, so references must not change
// on two threads at once.
ULONG Counted::release()
{
    const ULONG left = --m_refs;
    if (left == 0)
        delete this;
    return left;
}

namespace {

std::string callText(const std::string &object, const std::string &operation,
                     const std::vector<std::string> &args)
{
    std::string text = object + "." + operation + "(";
    for (size_t i = 0; i < args.size(); ++i)
        text += (i ? ", " : "") + args[i];
    return text + ")";
}

} // namespace

// The line is logged before the pending throw is tested, so the call that threw is still seen in
// the log.
void Counted::record(const std::string &operation, const std::vector<std::string> &args,
                     std::vector<D3DVALUE> values)
{
    std::string text = callText(m_name, operation, args);
    m_log->add(text, std::move(values));
    m_log->throwIfDue(text);
}

// Does not test for a pending throw: one whose prefix matches this line stays armed for a later
// call.
void Counted::recordFailure(const std::string &operation, const std::vector<std::string> &args,
                            std::vector<D3DVALUE> values)
{
    m_log->add(callText(m_name, operation, args) + " failed", std::move(values));
}

std::string nameOf(IUnknown *object)
{
    if (!object)
        return "null";
    // A cast across to the sibling base Counted, which works for the doubles and gives null for
    // another implementation of the interface.
    const auto *counted = dynamic_cast<Counted *>(object);
    return counted ? counted->name() : "foreign";
}

namespace {

std::vector<std::string> formatted(std::initializer_list<D3DVALUE> values)
{
    std::vector<std::string> out;
    for (D3DVALUE v : values)
        out.push_back(formatValue(v));
    return out;
}

// For reference scene and values 2, 7, 0 the result is "scene", "2", "7", "0"; without a reference
// the first entry is "null".
std::vector<std::string> withReference(IUnknown *reference, std::initializer_list<D3DVALUE> values)
{
    std::vector<std::string> out{nameOf(reference)};
    for (std::string &s : formatted(values))
        out.push_back(std::move(s));
    return out;
}

// "529x377, depth 24": what a device is bound to.
std::string surfaceText(const D3DRMSURFACE &surface)
{
    return std::to_string(surface.width) + "x" + std::to_string(surface.height) + ", depth " +
           std::to_string(surface.depthBits);
}

} // namespace

HRESULT Face::AddVertex(D3DVALUE x, D3DVALUE y, D3DVALUE z)
{
    record("AddVertex", formatted({x, y, z}), {x, y, z});
    m_vertices.push_back({x, y, z});
    return D3DRM_OK;
}

HRESULT Face::SetColorRGB(D3DVALUE red, D3DVALUE green, D3DVALUE blue)
{
    record("SetColorRGB", formatted({red, green, blue}), {red, green, blue});
    return D3DRM_OK;
}

HRESULT Face::GetVertex(int index, D3DVECTOR *vertex)
{
    if (index < 0 || index >= GetVertexCount() || !vertex)
        return D3DRMERR_BADVALUE;
    *vertex = m_vertices[static_cast<size_t>(index)];
    return D3DRM_OK;
}

HRESULT MeshBuilder::CreateFace(IDirect3DRMFace **face)
{
    auto made = RefPtr<Face>::adopt(new Face(m_log, log().nextName("face")));
    record("CreateFace", {made->name()});
    // The mesh keeps a reference of its own beside the one handed to the caller, so the face
    // outlives the caller's release. This must come before detach, which empties made.
    m_faces.push_back(made);
    *face = made.detach();
    return D3DRM_OK;
}

// The parent holds references to its children while the child points back with a bare pointer;
// references both ways would keep the two alive for good.
Frame::Frame(std::shared_ptr<Log> log, std::string name, Frame *parent,
             std::shared_ptr<bool> refuseReads)
    : Counted(std::move(log), std::move(name)), m_parent(parent),
      m_refuseReads(std::move(refuseReads))
{
    if (m_parent)
        m_parent->addChild(this);
}

HRESULT Frame::AddLight(IDirect3DRMLight *light)
{
    record("AddLight", {nameOf(light)});
    m_lights.emplace_back(light);
    return D3DRM_OK;
}

HRESULT Frame::AddVisual(IDirect3DRMVisual *visual)
{
    record("AddVisual", {nameOf(visual)});
    m_visuals.emplace_back(visual);
    return D3DRM_OK;
}

HRESULT Frame::SetPosition(IDirect3DRMFrame *reference, D3DVALUE x, D3DVALUE y, D3DVALUE z)
{
    // The reference goes into the line only; the coordinates are stored as given, without
    // conversion.
    record("SetPosition", withReference(reference, {x, y, z}), {x, y, z});
    m_position = {x, y, z};
    return D3DRM_OK;
}

HRESULT Frame::SetOrientation(IDirect3DRMFrame *reference, D3DVALUE dx, D3DVALUE dy, D3DVALUE dz,
                              D3DVALUE ux, D3DVALUE uy, D3DVALUE uz)
{
    record("SetOrientation", withReference(reference, {dx, dy, dz, ux, uy, uz}),
           {dx, dy, dz, ux, uy, uz});
    m_direction = {dx, dy, dz};
    m_up = {ux, uy, uz};
    return D3DRM_OK;
}

HRESULT Frame::SetRotation(IDirect3DRMFrame *reference, D3DVALUE x, D3DVALUE y, D3DVALUE z,
                           D3DVALUE theta)
{
    record("SetRotation", withReference(reference, {x, y, z, theta}), {x, y, z, theta});
    m_axis = {x, y, z};
    m_theta = theta;
    return D3DRM_OK;
}

// The switch is shared with the test and looked at on each call, so flipping it affects frames
// already made. A refusal leaves the output untouched.
HRESULT Frame::GetPosition(IDirect3DRMFrame *, D3DVECTOR *position)
{
    if (*m_refuseReads)
        return D3DRMERR_BADOBJECT;
    *position = m_position;
    return D3DRM_OK;
}

HRESULT Frame::GetOrientation(IDirect3DRMFrame *, D3DVECTOR *direction, D3DVECTOR *up)
{
    if (*m_refuseReads)
        return D3DRMERR_BADOBJECT;
    *direction = m_direction;
    *up = m_up;
    return D3DRM_OK;
}

HRESULT Frame::GetRotation(IDirect3DRMFrame *, D3DVECTOR *axis, D3DVALUE *theta)
{
    *axis = m_axis;
    *theta = m_theta;
    return D3DRM_OK;
}

// An identity matrix with the position in its last row: at 2, 7, 0 that row reads 2, 7, 0, 1.
// Orientation and rotation do not enter it, and the refusal switch is not consulted.
HRESULT Frame::GetTransform(D3DRMMATRIX4D matrix)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            matrix[r][c] = r == c ? 1.0f : 0.0f;
    matrix[3][0] = m_position.x;
    matrix[3][1] = m_position.y;
    matrix[3][2] = m_position.z;
    return D3DRM_OK;
}

// The caller receives a reference of its own to release. A frame without a parent writes null and
// answers D3DRMERR_NOTFOUND.
HRESULT Frame::GetParent(IDirect3DRMFrame **parent)
{
    *parent = m_parent;
    if (m_parent)
        m_parent->AddRef();
    return m_parent ? D3DRM_OK : D3DRMERR_NOTFOUND;
}

HRESULT Device::SetTextureQuality(D3DRMTEXTUREQUALITY quality)
{
    record("SetTextureQuality", {std::to_string(quality)});
    m_textureQuality = quality;
    return D3DRM_OK;
}

HRESULT Device::Update()
{
    record("Update", {});
    // Fills width times height pixels as one unbroken run, 199433 for 529x377, widened before
    // multiplying so the product does not overflow an int. A device without memory only logs.
    if (m_surface.pixels)
        std::fill_n(m_surface.pixels,
                    static_cast<size_t>(m_surface.width) * static_cast<size_t>(m_surface.height),
                    offscreen::fromArgb(kPictureColor, m_surface.layout));
    return D3DRM_OK;
}

HRESULT Device::RestoreSurface(const D3DRMSURFACE *surface)
{
    if (!surface)
        return D3DRMERR_BADVALUE;
    // Logged before the outcome is decided, so a refused restore leaves the same line as a
    // successful one, without " failed".
    record("RestoreSurface", {surfaceText(*surface)});
    if (m_restoreFails) {
        // The old surface is gone: an Update now must not write into its memory.
        m_surface = {};
        return D3DRMERR_DEVICEFAILED;
    }
    m_surface = *surface;
    return D3DRM_OK;
}

HRESULT Device::SetRenderMode(D3DRMRENDERMODE flags)
{
    record("SetRenderMode", {std::to_string(flags)});
    m_renderMode = flags;
    return D3DRM_OK;
}

Viewport::Viewport(std::shared_ptr<Log> log, std::string name, IDirect3DRMFrame *camera)
    : Counted(std::move(log), std::move(name)), m_camera(camera)
{
}

HRESULT Viewport::Clear()
{
    record("Clear", {});
    return D3DRM_OK;
}

HRESULT Viewport::Render(IDirect3DRMFrame *scene)
{
    record("Render", {nameOf(scene)});
    return D3DRM_OK;
}

HRESULT Viewport::SetBack(D3DVALUE back)
{
    record("SetBack", formatted({back}), {back});
    m_back = back;
    return D3DRM_OK;
}

HRESULT Viewport::GetCamera(IDirect3DRMFrame **camera)
{
    *camera = m_camera.get();
    if (*camera)
        (*camera)->AddRef();
    return D3DRM_OK;
}

Root::Root(std::shared_ptr<Log> log, RootFaults faults)
    : Counted(std::move(log), "d3drm"), m_faults(faults)
{
}

// A given name serves once and does not advance the counter: frame1, then "camera", then frame2.
// Whatever kind is made next takes it, except faces, which their mesh names.
std::string Root::takeName(const std::string &kind)
{
    if (m_nextName.empty())
        return log().nextName(kind);
    return std::exchange(m_nextName, {});
}

HRESULT Root::CreateFrame(IDirect3DRMFrame *parent, IDirect3DRMFrame **frame)
{
    // The parent decides which fault applies: with childFrame set, a scene can still be made but a
    // camera in it cannot. Returning before takeName leaves a given name waiting for the next
    // object.
    if (parent ? m_faults.childFrame : m_faults.sceneFrame) {
        recordFailure("CreateFrame", {nameOf(parent)});
        return D3DRMERR_OUTOFMEMORY;
    }
    auto *parentFrame = dynamic_cast<Frame *>(parent);
    auto made = RefPtr<Frame>::adopt(
        new Frame(m_log, takeName("frame"), parentFrame, m_faults.framesRefuseReads));
    record("CreateFrame", {nameOf(parent), made->name()});
    *frame = made.detach();
    return D3DRM_OK;
}

HRESULT Root::CreateMeshBuilder(IDirect3DRMMeshBuilder **builder)
{
    auto made = RefPtr<MeshBuilder>::adopt(new MeshBuilder(m_log, takeName("mesh")));
    record("CreateMeshBuilder", {made->name()});
    *builder = made.detach();
    return D3DRM_OK;
}

HRESULT Root::CreateLightRGB(D3DRMLIGHTTYPE type, D3DVALUE red, D3DVALUE green, D3DVALUE blue,
                             IDirect3DRMLight **light)
{
    auto made = RefPtr<Light>::adopt(new Light(m_log, takeName("light"), type));
    std::vector<std::string> args{std::to_string(type)};
    for (std::string &s : formatted({red, green, blue}))
        args.push_back(std::move(s));
    args.push_back(made->name());
    record("CreateLightRGB", args, {red, green, blue});
    *light = made.detach();
    return D3DRM_OK;
}

HRESULT Root::CreateDeviceFromSurface(const D3DRMSURFACE *surface, IDirect3DRMDevice2 **device)
{
    if (!surface)
        return D3DRMERR_BADVALUE;
    if (m_faults.device) {
        recordFailure("CreateDeviceFromSurface", {surfaceText(*surface)});
        return D3DRMERR_DEVICEFAILED;
    }
    auto made = RefPtr<Device>::adopt(new Device(m_log, takeName("device"), *surface));
    // Copied at creation, so the device keeps this setting unless setRestoreFails changes it.
    made->setRestoreFails(m_faults.restore);
    record("CreateDeviceFromSurface", {surfaceText(*surface), made->name()});
    *device = made.detach();
    return D3DRM_OK;
}

HRESULT Root::CreateViewport(IDirect3DRMDevice *device, IDirect3DRMFrame *camera, DWORD x, DWORD y,
                             DWORD width, DWORD height, IDirect3DRMViewport **viewport)
{
    // Built before the fault is tested so both outcomes log the same arguments; success adds the
    // new viewport's name at the end.
    std::vector<std::string> args{nameOf(device),    nameOf(camera),        std::to_string(x),
                                  std::to_string(y), std::to_string(width), std::to_string(height)};
    if (m_faults.viewport) {
        recordFailure("CreateViewport", args);
        return D3DRMERR_OUTOFMEMORY;
    }
    auto made = RefPtr<Viewport>::adopt(new Viewport(m_log, takeName("viewport"), camera));
    args.push_back(made->name());
    record("CreateViewport", args);
    *viewport = made.detach();
    return D3DRM_OK;
}

} // namespace recording
