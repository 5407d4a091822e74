#pragma once

// A recording double of the whole retained-mode layer: every operation appends
// one line to a shared log ("camera.SetPosition(scene, 2, 7, 0)"), with the
// float arguments kept exactly beside the text, and an object's end appends
// "~name". Objects are named as they are made (frame1, mesh1, light1, face1 ...)
// or by the test. The root's creating calls can be made to fail. It draws
// nothing: a device's Update paints its surface's memory in one known colour.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <retained/D3DRM.h>
#include <retained/RefPtr.h>
#include <string>
#include <vector>

namespace recording {

struct Call
{
    std::string text;            // e.g. "frame1.SetPosition(scene, 0, 0, 15)"
    std::vector<D3DVALUE> value; // the float arguments, in order, bit for bit
};

class Log
{
public:
    void add(std::string text, std::vector<D3DVALUE> values = {});
    const std::vector<Call> &calls() const { return m_calls; }
    std::vector<std::string> texts() const;
    // The texts logged after the first mark ones (a mark taken as texts().size()).
    std::vector<std::string> textsSince(std::size_t mark) const;
    void clear() { m_calls.clear(); }
    // The next name for an object of this kind: "frame1", "frame2" ...
    std::string nextName(const std::string &kind);
    // The object of that name while it is alive, else null.
    class Counted *object(const std::string &name) const;
    int liveObjects() const { return static_cast<int>(m_objects.size()); }
    // Makes the next operation whose line begins with prefix throw
    // std::runtime_error(message) once it is logged, as an error raised by the
    // platform would; that one call only.
    void throwAt(std::string prefix, std::string message);

private:
    friend class Counted;
    void throwIfDue(const std::string &text);
    std::vector<Call> m_calls;
    std::string m_throwPrefix;
    std::string m_throwMessage;
    std::vector<std::pair<std::string, int>> m_counters;
    std::vector<class Counted *> m_objects;
};

// Names a float the way a reader checks it: the shortest text that reads back
// to the same single ("0.2" for 0.2f, "0.1" for the single nearest 0.1).
std::string formatValue(D3DVALUE v);

// The colour a device's Update leaves in every pixel of its surface.
inline constexpr std::uint32_t kPictureColor = 0xff336699u;

// Which of the root's creating calls fail; each failing call is still logged.
struct RootFaults
{
    bool sceneFrame = false; // a frame without a parent
    bool childFrame = false; // a frame in another, as a camera in its scene
    bool device = false;
    bool viewport = false;
    // The devices made cannot be moved onto another surface (RestoreSurface fails).
    bool restore = false;
    // While it holds true, the frames made refuse to say where they are and how they are
    // turned (GetPosition, GetOrientation fail); a switch the test may flip at any time.
    std::shared_ptr<bool> framesRefuseReads = std::make_shared<bool>(false);
};

class Counted
{
public:
    Counted(std::shared_ptr<Log> log, std::string name);
    // Logs "~name" after the object's own references are gone, so a frame's
    // line follows those of the children it was the last to hold.
    virtual ~Counted();
    const std::string &name() const { return m_name; }
    ULONG refCount() const { return m_refs; }

protected:
    ULONG addRef() { return ++m_refs; }
    ULONG release();
    void record(const std::string &operation, const std::vector<std::string> &args,
                std::vector<D3DVALUE> values = {});
    // Logs a call that made nothing: "name.operation(args) failed".
    void recordFailure(const std::string &operation, const std::vector<std::string> &args,
                       std::vector<D3DVALUE> values = {});
    Log &log() { return *m_log; }
    std::shared_ptr<Log> m_log;

private:
    std::string m_name;
    ULONG m_refs = 1;
};

#define RECORDING_REFCOUNT                                                                         \
    ULONG AddRef() override                                                                        \
    {                                                                                              \
        return addRef();                                                                           \
    }                                                                                              \
    ULONG Release() override                                                                       \
    {                                                                                              \
        return release();                                                                          \
    }

class Face final : public IDirect3DRMFace, public Counted
{
public:
    using Counted::Counted;
    RECORDING_REFCOUNT
    HRESULT AddVertex(D3DVALUE x, D3DVALUE y, D3DVALUE z) override;
    HRESULT SetColorRGB(D3DVALUE red, D3DVALUE green, D3DVALUE blue) override;
    int GetVertexCount() override { return static_cast<int>(m_vertices.size()); }
    HRESULT GetVertex(int index, D3DVECTOR *vertex) override;

private:
    std::vector<D3DVECTOR> m_vertices;
};

class MeshBuilder final : public IDirect3DRMMeshBuilder, public Counted
{
public:
    using Counted::Counted;
    RECORDING_REFCOUNT
    HRESULT CreateFace(IDirect3DRMFace **face) override;
    int GetFaceCount() override { return static_cast<int>(m_faces.size()); }
    Face *face(int index) const { return m_faces.at(static_cast<size_t>(index)).get(); }

private:
    std::vector<RefPtr<Face>> m_faces;
};

class Light final : public IDirect3DRMLight, public Counted
{
public:
    Light(std::shared_ptr<Log> log, std::string name, D3DRMLIGHTTYPE type)
        : Counted(std::move(log), std::move(name)), m_type(type)
    {
    }
    RECORDING_REFCOUNT
    D3DRMLIGHTTYPE GetType() override { return m_type; }

private:
    D3DRMLIGHTTYPE m_type;
};

class Frame final : public IDirect3DRMFrame, public Counted
{
public:
    Frame(std::shared_ptr<Log> log, std::string name, Frame *parent,
          std::shared_ptr<bool> refuseReads = std::make_shared<bool>(false));
    RECORDING_REFCOUNT
    HRESULT AddLight(IDirect3DRMLight *light) override;
    HRESULT AddVisual(IDirect3DRMVisual *visual) override;
    HRESULT SetPosition(IDirect3DRMFrame *reference, D3DVALUE x, D3DVALUE y, D3DVALUE z) override;
    HRESULT SetOrientation(IDirect3DRMFrame *reference, D3DVALUE dx, D3DVALUE dy, D3DVALUE dz,
                           D3DVALUE ux, D3DVALUE uy, D3DVALUE uz) override;
    HRESULT SetRotation(IDirect3DRMFrame *reference, D3DVALUE x, D3DVALUE y, D3DVALUE z,
                        D3DVALUE theta) override;
    // Read-backs report what was last set, whatever the reference.
    HRESULT GetPosition(IDirect3DRMFrame *reference, D3DVECTOR *position) override;
    HRESULT GetOrientation(IDirect3DRMFrame *reference, D3DVECTOR *direction,
                           D3DVECTOR *up) override;
    HRESULT GetRotation(IDirect3DRMFrame *reference, D3DVECTOR *axis, D3DVALUE *theta) override;
    HRESULT GetTransform(D3DRMMATRIX4D matrix) override;
    HRESULT GetParent(IDirect3DRMFrame **parent) override;

    void addChild(Frame *child) { m_children.emplace_back(child); }

private:
    Frame *m_parent;
    std::shared_ptr<bool> m_refuseReads;
    std::vector<RefPtr<Frame>> m_children;
    std::vector<RefPtr<IDirect3DRMLight>> m_lights;
    std::vector<RefPtr<IDirect3DRMVisual>> m_visuals;
    D3DVECTOR m_position{0, 0, 0};
    D3DVECTOR m_direction{0, 0, 1};
    D3DVECTOR m_up{0, 1, 0};
    D3DVECTOR m_axis{0, 1, 0};
    D3DVALUE m_theta = 0;
};

// Draws into the memory of the surface it was made on or last restored to.
class Device final : public IDirect3DRMDevice2, public Counted
{
public:
    Device(std::shared_ptr<Log> log, std::string name, const D3DRMSURFACE &surface = {})
        : Counted(std::move(log), std::move(name)), m_surface(surface)
    {
    }
    RECORDING_REFCOUNT
    HRESULT SetTextureQuality(D3DRMTEXTUREQUALITY quality) override;
    HRESULT Update() override;
    D3DRMTEXTUREQUALITY GetTextureQuality() override { return m_textureQuality; }
    D3DRMRENDERQUALITY GetQuality() override { return D3DRMRENDER_GOURAUD; }
    bool GetDither() override { return true; }
    int GetWidth() override { return m_surface.width; }
    int GetHeight() override { return m_surface.height; }
    bool IsHardware() override { return m_hardware; }
    const char *GetDriverName() override { return "recording"; }
    HRESULT RestoreSurface(const D3DRMSURFACE *surface) override;
    HRESULT SetRenderMode(D3DRMRENDERMODE flags) override;
    D3DRMRENDERMODE GetRenderMode() override { return m_renderMode; }

    void setHardware(bool hardware) { m_hardware = hardware; }
    // While set, RestoreSurface fails and leaves the device without a surface.
    void setRestoreFails(bool fails) { m_restoreFails = fails; }

private:
    D3DRMSURFACE m_surface;
    bool m_restoreFails = false;
    D3DRMTEXTUREQUALITY m_textureQuality = D3DRMTEXTURE_NEAREST;
    D3DRMRENDERMODE m_renderMode = 0;
    bool m_hardware = false;
};

class Viewport final : public IDirect3DRMViewport, public Counted
{
public:
    Viewport(std::shared_ptr<Log> log, std::string name, IDirect3DRMFrame *camera);
    RECORDING_REFCOUNT
    HRESULT Clear() override;
    HRESULT Render(IDirect3DRMFrame *scene) override;
    HRESULT SetBack(D3DVALUE back) override;
    D3DVALUE GetBack() override { return m_back; }
    D3DVALUE GetFront() override { return 1.0f; }
    D3DVALUE GetField() override { return 0.5f; }
    D3DRMPROJECTIONTYPE GetProjection() override { return D3DRMPROJECT_PERSPECTIVE; }
    HRESULT GetCamera(IDirect3DRMFrame **camera) override;

private:
    RefPtr<IDirect3DRMFrame> m_camera;
    D3DVALUE m_back = 100.0f;
};

class Root final : public IDirect3DRM, public Counted
{
public:
    explicit Root(std::shared_ptr<Log> log, RootFaults faults = {});
    RECORDING_REFCOUNT
    HRESULT CreateFrame(IDirect3DRMFrame *parent, IDirect3DRMFrame **frame) override;
    HRESULT CreateMeshBuilder(IDirect3DRMMeshBuilder **builder) override;
    HRESULT CreateLightRGB(D3DRMLIGHTTYPE type, D3DVALUE red, D3DVALUE green, D3DVALUE blue,
                           IDirect3DRMLight **light) override;
    HRESULT CreateDeviceFromSurface(const D3DRMSURFACE *surface,
                                    IDirect3DRMDevice2 **device) override;
    HRESULT CreateViewport(IDirect3DRMDevice *device, IDirect3DRMFrame *camera, DWORD x, DWORD y,
                           DWORD width, DWORD height, IDirect3DRMViewport **viewport) override;

    // The next object made takes the given name instead of a numbered one.
    void nameNext(std::string name) { m_nextName = std::move(name); }

private:
    std::string takeName(const std::string &kind);
    std::string m_nextName;
    RootFaults m_faults;
};

#undef RECORDING_REFCOUNT

// The name a log line uses for an object of the double ("null" for none).
std::string nameOf(IUnknown *object);

} // namespace recording
